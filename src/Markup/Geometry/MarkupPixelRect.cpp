/*
 * Turns a rectangle of doubles into whole pixels by rounding its edges, not its size, and
 * subtracting them afterwards.
 */
#include "Markup/Geometry/MarkupPixelRect.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

std::optional<MarkupPixelRect> MarkupPixelRect::covering(const MarkupRect& rect, const MarkupPixelSize& picture) {
  if (picture.width < 1 || picture.height < 1 || !rect.isFinite()) return std::nullopt;
  const double pictureWidth = double(picture.width);
  const double pictureHeight = double(picture.height);
  if (!(std::max(0.0, rect.x) < std::min(rect.maxX(), pictureWidth) &&
        std::max(0.0, rect.y) < std::min(rect.maxY(), pictureHeight))) {
    return std::nullopt;
  }
  // Everything stays a double until it lies inside the picture.
  const double left = std::clamp(std::round(rect.x), 0.0, pictureWidth - 1);
  const double top = std::clamp(std::round(rect.y), 0.0, pictureHeight - 1);
  // The far edge lies at least one pixel past the near one: in a picture 100 wide, x 10.2 with
  // width 0.2 rounds to 10 and 10, so right becomes 11. The near edge stops at 99, which leaves
  // room for that pixel.
  const double right = std::min(std::max(std::round(rect.maxX()), left + 1), pictureWidth);
  const double bottom = std::min(std::max(std::round(rect.maxY()), top + 1), pictureHeight);
  const std::int64_t pixelLeft = MarkupRounding::toInt64(left);
  const std::int64_t pixelTop = MarkupRounding::toInt64(top);
  return MarkupPixelRect{pixelLeft, pixelTop, MarkupRounding::toInt64(right) - pixelLeft,
                         MarkupRounding::toInt64(bottom) - pixelTop};
}

}  // namespace quorvel
