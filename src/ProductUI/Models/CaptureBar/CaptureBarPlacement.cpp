/*
 * Starts from the panel's current centre and bottom edge, replaces both when a notice or a
 * repositioning asks for it, and rounds only at the end.
 */
#include "ProductUI/Models/CaptureBar/CaptureBarPlacement.h"

#include <algorithm>
#include <cmath>

namespace quorvel::CaptureBarPlacement {

std::optional<ScreenRect> place(const std::optional<ScreenRect>& display, const ScreenRect& current, double width,
                                double height, bool notice, bool reposition) {
  // The negated comparisons turn away NaN sides as well.
  if (!display || !(width > 1) || !(height > 1)) return std::nullopt;
  const ScreenRect& frame = *display;
  double x = current.midX() - width / 2;
  double y = current.maxY() - height;
  if (notice || reposition) {
    x = frame.midX() - width / 2;
    y = notice ? frame.midY() - height / 2 : frame.maxY() - bottomMargin - height;
    x = std::min(std::max(frame.minX(), frame.maxX() - width), std::max(frame.minX(), x));
    const double lowest = frame.maxY() - height;
    // std::clamp needs its low bound at or below its high one, so a bar too tall is handled apart:
    // 900 high on a display from 0 to 800, it stands at -100 and ends at 800.
    y = lowest < frame.minY() ? lowest : std::clamp(y, frame.minY(), lowest);
  }
  return ScreenRect{std::round(x), std::round(y), std::ceil(width), std::ceil(height)};
}

}  // namespace quorvel::CaptureBarPlacement
