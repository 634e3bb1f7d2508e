/*
 * Rectangle arithmetic on a corner and a size: operations that combine or round rectangles work on
 * the edges and subtract to get the size back. A negative size is normalised by spanning, and by
 * tidy, which goes through it.
 */
#include "Markup/Geometry/MarkupRect.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

MarkupRect MarkupRect::spanning(const MarkupPoint& from, const MarkupPoint& to) {
  return {std::min(from.x, to.x), std::min(from.y, to.y), std::abs(to.x - from.x), std::abs(to.y - from.y)};
}

// The first point seeds all four edges, so a NaN in it stays: later comparisons with it are false.
std::optional<MarkupRect> MarkupRect::bounding(std::span<const MarkupPoint> points) {
  if (points.empty()) return std::nullopt;
  double left = points.front().x;
  double top = points.front().y;
  double right = left;
  double bottom = top;
  for (const MarkupPoint& point : points.subspan(1)) {
    if (point.x < left) left = point.x;
    if (point.x > right) right = point.x;
    if (point.y < top) top = point.y;
    if (point.y > bottom) bottom = point.y;
  }
  return MarkupRect{left, top, right - left, bottom - top};
}

bool MarkupRect::isFinite() const {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
}

bool MarkupRect::contains(const MarkupPoint& point) const {
  return x <= point.x && point.x <= x + width && y <= point.y && point.y <= y + height;
}

// The new size is laid about the old centre: x 10 and width 20 with amount -15 give width 0 at x
// 20, not a flipped rectangle.
MarkupRect MarkupRect::expanded(double amount) const {
  double newWidth = width + 2 * amount;
  double newHeight = height + 2 * amount;
  // The negated test turns a NaN size into 0 as well as a negative one.
  if (!(newWidth >= 0)) newWidth = 0;
  if (!(newHeight >= 0)) newHeight = 0;
  return {x + width * 0.5 - newWidth * 0.5, y + height * 0.5 - newHeight * 0.5, newWidth, newHeight};
}

// The upper limit is the far edge less the size, but not below the near edge: in bounds 0 to 100,
// width 30 at x 90 moves to 70, and width 120 lands on 0.
MarkupRect MarkupRect::moved(const MarkupRect& bounds) const {
  return {std::min(std::max(x, bounds.x), std::max(bounds.x, bounds.maxX() - width)),
          std::min(std::max(y, bounds.y), std::max(bounds.y, bounds.maxY() - height)), width, height};
}

MarkupRect MarkupRect::united(const MarkupRect& other) const {
  const double left = std::min(x, other.x);
  const double top = std::min(y, other.y);
  return {left, top, std::max(maxX(), other.maxX()) - left, std::max(maxY(), other.maxY()) - top};
}

std::optional<MarkupRect> MarkupRect::intersection(const MarkupRect& other) const {
  const double left = std::max(x, other.x);
  const double top = std::max(y, other.y);
  const double right = std::min(maxX(), other.maxX());
  const double bottom = std::min(maxY(), other.maxY());
  if (!(left < right && top < bottom)) return std::nullopt;
  return MarkupRect{left, top, right - left, bottom - top};
}

// Grows outward: x 1.2 with width 2.5 spans 1.2 to 3.7 and becomes 1 to 4, width 3.
MarkupRect MarkupRect::integral() const {
  return {std::floor(x), std::floor(y), std::ceil(x + width) - std::floor(x), std::ceil(y + height) - std::floor(y)};
}

// Rounding the edges keeps the far one on hundredths too: x 0.004 with width 0.004 gives edges 0
// and 0.01, where the width alone would round to 0.
MarkupRect MarkupRect::tidy() const {
  return spanning({MarkupRounding::hundredths(x), MarkupRounding::hundredths(y)},
                  {MarkupRounding::hundredths(x + width), MarkupRounding::hundredths(y + height)});
}

bool MarkupRect::overlaps(const MarkupRect& other) const {
  return std::min(maxX(), other.maxX()) > std::max(x, other.x) && std::min(maxY(), other.maxY()) > std::max(y, other.y);
}

}  // namespace quorvel
