#pragma once
// How thick a line is drawn, or how coarse a mosaic is, with the sizes in points each weight stands for.
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class MarkupWeight { light, regular, heavy };

inline constexpr auto markupWeightRawValues = rawValueTable<MarkupWeight>({
    {MarkupWeight::light, "light"},
    {MarkupWeight::regular, "regular"},
    {MarkupWeight::heavy, "heavy"},
});
inline constexpr auto allMarkupWeights = markupWeightRawValues.values();

constexpr std::string_view toString(MarkupWeight weight) { return markupWeightRawValues.raw(weight); }
constexpr std::optional<MarkupWeight> markupWeightFromString(std::string_view raw) {
  return markupWeightRawValues.value(raw);
}

// Stroke width of arrows and boxes.
constexpr double linePoints(MarkupWeight weight) {
  return weight == MarkupWeight::light ? 2 : weight == MarkupWeight::regular ? 4 : 8;
}
constexpr double highlighterPoints(MarkupWeight weight) {
  return weight == MarkupWeight::light ? 10 : weight == MarkupWeight::regular ? 16 : 24;
}
// Edge of one pixelate block.
constexpr double mosaicPoints(MarkupWeight weight) {
  return weight == MarkupWeight::light ? 8 : weight == MarkupWeight::regular ? 12 : 20;
}

// One step along light, regular, heavy, staying put at either end.
constexpr MarkupWeight stepped(MarkupWeight weight, bool heavier) {
  if (heavier) return weight == MarkupWeight::light ? MarkupWeight::regular : MarkupWeight::heavy;
  return weight == MarkupWeight::heavy ? MarkupWeight::regular : MarkupWeight::light;
}

}  // namespace quorvel
