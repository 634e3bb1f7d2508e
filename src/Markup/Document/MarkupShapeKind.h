#pragma once
// The kinds of annotation a marked-up picture holds; the raw texts are what documents store.
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class MarkupShapeKind { arrow, box, text, highlighter, pixelate };

inline constexpr auto markupShapeKindRawValues = rawValueTable<MarkupShapeKind>({
    {MarkupShapeKind::arrow, "arrow"},
    {MarkupShapeKind::box, "box"},
    {MarkupShapeKind::text, "text"},
    {MarkupShapeKind::highlighter, "highlighter"},
    {MarkupShapeKind::pixelate, "pixelate"},
});
inline constexpr auto allMarkupShapeKinds = markupShapeKindRawValues.values();

constexpr std::string_view toString(MarkupShapeKind kind) { return markupShapeKindRawValues.raw(kind); }
constexpr std::optional<MarkupShapeKind> markupShapeKindFromString(std::string_view raw) {
  return markupShapeKindRawValues.value(raw);
}

}  // namespace quorvel
