#pragma once
// The sizes of a text annotation, with the font size in points each stands for.
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class MarkupTextSize { small, medium, large };

inline constexpr auto markupTextSizeRawValues = rawValueTable<MarkupTextSize>({
    {MarkupTextSize::small, "small"},
    {MarkupTextSize::medium, "medium"},
    {MarkupTextSize::large, "large"},
});
inline constexpr auto allMarkupTextSizes = markupTextSizeRawValues.values();

constexpr std::string_view toString(MarkupTextSize size) { return markupTextSizeRawValues.raw(size); }
constexpr std::optional<MarkupTextSize> markupTextSizeFromString(std::string_view raw) {
  return markupTextSizeRawValues.value(raw);
}

constexpr double points(MarkupTextSize size) {
  return size == MarkupTextSize::small ? 14 : size == MarkupTextSize::medium ? 20 : 32;
}

// One step along small, medium, large, staying put at either end.
constexpr MarkupTextSize stepped(MarkupTextSize size, bool larger) {
  if (larger) return size == MarkupTextSize::small ? MarkupTextSize::medium : MarkupTextSize::large;
  return size == MarkupTextSize::large ? MarkupTextSize::medium : MarkupTextSize::small;
}

}  // namespace quorvel
