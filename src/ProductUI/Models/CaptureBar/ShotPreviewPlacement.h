#pragma once
// Where the floating shot preview stands, in Qt's global space (y downward): 16 points in from the
// right edge and up from the bottom edge of the usable area of the display under the pointer. A
// preview wider than that area starts at its left edge; one too tall for the bottom margin rises
// until its top meets the usable top, but its bottom never goes below the usable bottom. A preview on
// screen that gets another shot keeps its right and bottom edges and takes the new size.
#include <optional>

#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel::ShotPreviewPlacement {

inline constexpr double margin = 16;

// None for an empty usable area. The origin is rounded to whole points, halves away from zero.
std::optional<ScreenRect> fresh(const ScreenRect& usable, double width, double height);
ScreenRect keepingCorner(const ScreenRect& shown, double width, double height);

}  // namespace quorvel::ShotPreviewPlacement
