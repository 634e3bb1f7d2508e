#pragma once
// The markup editor's tools: two that act on the picture and five that draw.
#include <optional>
#include <string_view>

#include "Markup/Document/MarkupShapeKind.h"
#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class MarkupTool { select, crop, arrow, box, text, highlighter, pixelate };

inline constexpr auto markupToolRawValues = rawValueTable<MarkupTool>({
    {MarkupTool::select, "select"},
    {MarkupTool::crop, "crop"},
    {MarkupTool::arrow, "arrow"},
    {MarkupTool::box, "box"},
    {MarkupTool::text, "text"},
    {MarkupTool::highlighter, "highlighter"},
    {MarkupTool::pixelate, "pixelate"},
});
inline constexpr auto allMarkupTools = markupToolRawValues.values();

constexpr std::string_view toString(MarkupTool tool) { return markupToolRawValues.raw(tool); }
constexpr std::optional<MarkupTool> markupToolFromString(std::string_view raw) {
  return markupToolRawValues.value(raw);
}

// The kind of annotation the tool draws; none for select and crop.
constexpr std::optional<MarkupShapeKind> draws(MarkupTool tool) {
  switch (tool) {
    case MarkupTool::arrow:
      return MarkupShapeKind::arrow;
    case MarkupTool::box:
      return MarkupShapeKind::box;
    case MarkupTool::text:
      return MarkupShapeKind::text;
    case MarkupTool::highlighter:
      return MarkupShapeKind::highlighter;
    case MarkupTool::pixelate:
      return MarkupShapeKind::pixelate;
    case MarkupTool::select:
    case MarkupTool::crop:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace quorvel
