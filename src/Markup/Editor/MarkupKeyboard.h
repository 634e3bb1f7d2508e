#pragma once
// The single keys of the markup editor: one letter per tool, one digit per colour, and the weight steps.
#include <array>
#include <cstddef>
#include <string_view>

#include "Markup/Document/MarkupColor.h"
#include "Markup/Editor/MarkupTool.h"

namespace quorvel::MarkupKeyboard {

inline constexpr std::string_view lighter = "-";
inline constexpr std::array<std::string_view, 2> heavier = {"+", "="};

constexpr std::string_view key(MarkupTool tool) {
  switch (tool) {
    case MarkupTool::select:
      return "v";
    case MarkupTool::crop:
      return "c";
    case MarkupTool::arrow:
      return "a";
    case MarkupTool::box:
      return "b";
    case MarkupTool::text:
      return "t";
    case MarkupTool::highlighter:
      return "h";
    case MarkupTool::pixelate:
      return "p";
  }
  return "v";
}

// The colour's place in allMarkupColors, from "1" for red to "7" for white.
constexpr std::string_view key(MarkupColor color) {
  constexpr std::array<std::string_view, 7> digits = {"1", "2", "3", "4", "5", "6", "7"};
  return digits[static_cast<std::size_t>(color)];
}

}  // namespace quorvel::MarkupKeyboard
