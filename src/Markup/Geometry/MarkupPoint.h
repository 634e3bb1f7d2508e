#pragma once
// A position in picture pixels, origin at the top-left corner, y growing downward.
#include <cmath>

#include "Markup/Geometry/MarkupRounding.h"

namespace quorvel {

struct MarkupRect;

struct MarkupPoint {
  double x = 0;
  double y = 0;

  double distance(const MarkupPoint& other) const {
    return std::sqrt((x - other.x) * (x - other.x) + (y - other.y) * (y - other.y));
  }
  MarkupPoint offset(double dx, double dy) const { return {x + dx, y + dy}; }
  MarkupPoint tidy() const { return {MarkupRounding::hundredths(x), MarkupRounding::hundredths(y)}; }
  // Each coordinate limited to the rectangle's range, edges included; the maximum is taken first.
  MarkupPoint clamped(const MarkupRect& rect) const;

  bool operator==(const MarkupPoint&) const = default;
};

}  // namespace quorvel
