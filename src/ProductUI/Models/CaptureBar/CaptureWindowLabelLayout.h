#pragma once
// The label that names a highlighted window's application: at most as wide as the window (or the
// display) less 16 points but never under 60, centred on the window and kept 4 points inside the
// display. In the display's own space.
#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel::CaptureWindowLabelLayout {

double maximumWidth(const ScreenRect& window, double displayWidth);
// The label's top-left corner for its size.
ScreenPoint origin(const ScreenRect& window, double labelWidth, double labelHeight, double displayWidth,
                   double displayHeight);

}  // namespace quorvel::CaptureWindowLabelLayout
