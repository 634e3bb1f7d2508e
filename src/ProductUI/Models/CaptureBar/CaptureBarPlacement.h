#pragma once
// Where the capture bar's panel stands, in the desktop's global space (points from the primary
// display's top-left corner, y downward, as windows are placed): centred on its display while a
// notice shows; otherwise, when it comes in or a notice starts or ends, centred 72 points above the
// display's bottom edge; and between those, keeping its horizontal centre and bottom edge while its
// content grows or shrinks, wherever the person dragged it. Placing or re-centring keeps it inside
// the display; a bar larger than the display sticks to its left and bottom edges.
#include <optional>

#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel::CaptureBarPlacement {

inline constexpr double bottomMargin = 72;

// None without a display or with a side of 1 point or less. The origin is rounded to whole points
// (halves away from zero), the size up to whole points.
std::optional<ScreenRect> place(const std::optional<ScreenRect>& display, const ScreenRect& current, double width,
                                double height, bool notice, bool reposition);

}  // namespace quorvel::CaptureBarPlacement
