#pragma once
// The bounds every drawn annotation is held to. Documents come from disk and may hold any value, so a
// huge, negative or NaN width, size or coordinate still draws something sane or nothing, and never asks
// the painter for a path millions of pixels long.
#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quorvel::MarkupDrawingLimits {

// A coordinate of larger absolute value is never drawn.
inline constexpr double largestCoordinate = 10'000'000;
inline constexpr double thinnestStroke = 0.25;
inline constexpr double widestStroke = 2000;
inline constexpr double smallestFont = 1;
inline constexpr double largestFont = 2000;
// Characters (grapheme clusters) of one text that are drawn.
inline constexpr std::size_t longestText = 2000;

inline bool isDrawable(double coordinate) {
  return std::isfinite(coordinate) && std::abs(coordinate) <= largestCoordinate;
}

// Not finite counts as the thinnest.
inline double strokeWidth(double width) {
  return std::isfinite(width) ? std::clamp(width, thinnestStroke, widestStroke) : thinnestStroke;
}

// Not finite counts as the smallest.
inline double fontSize(double size) { return std::isfinite(size) ? std::clamp(size, smallestFont, largestFont) : 1; }

}  // namespace quorvel::MarkupDrawingLimits
