/*
 * Finds a label's width limit and its top-left corner, running one centring rule for both axes.
 */
#include "ProductUI/Models/CaptureBar/CaptureWindowLabelLayout.h"

#include <algorithm>

namespace quorvel::CaptureWindowLabelLayout {
namespace {

double centredWithin(double start, double extent, double labelExtent, double bound) {
  const double last = bound - labelExtent - 4;
  // Without room for both margins the label starts at 4 and the far margin gives way: 98 in a
  // bound of 100 makes last -2.
  if (last <= 4) return 4;
  return std::min(last, std::max(4.0, start + extent / 2 - labelExtent / 2));
}

}  // namespace

double maximumWidth(const ScreenRect& window, double displayWidth) {
  return std::max(60.0, std::min(window.width, displayWidth) - 16);
}

ScreenPoint origin(const ScreenRect& window, double labelWidth, double labelHeight, double displayWidth,
                   double displayHeight) {
  return {centredWithin(window.x, window.width, labelWidth, displayWidth),
          centredWithin(window.y, window.height, labelHeight, displayHeight)};
}

}  // namespace quorvel::CaptureWindowLabelLayout
