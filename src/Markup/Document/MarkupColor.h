#pragma once
// The inks of arrows, boxes, texts and highlighter strokes; the raw texts are what documents store.
#include <array>
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class MarkupColor { red, orange, yellow, green, blue, black, white };

inline constexpr auto markupColorRawValues = rawValueTable<MarkupColor>({
    {MarkupColor::red, "red"},
    {MarkupColor::orange, "orange"},
    {MarkupColor::yellow, "yellow"},
    {MarkupColor::green, "green"},
    {MarkupColor::blue, "blue"},
    {MarkupColor::black, "black"},
    {MarkupColor::white, "white"},
});
inline constexpr auto allMarkupColors = markupColorRawValues.values();

// The colours the highlighter offers, in the order offered.
inline constexpr std::array highlighterMarkupColors = {MarkupColor::yellow, MarkupColor::green, MarkupColor::orange,
                                                       MarkupColor::red, MarkupColor::blue};

constexpr std::string_view toString(MarkupColor color) { return markupColorRawValues.raw(color); }
constexpr std::optional<MarkupColor> markupColorFromString(std::string_view raw) {
  return markupColorRawValues.value(raw);
}

}  // namespace quorvel
