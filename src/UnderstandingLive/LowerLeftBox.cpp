/*
 * Turns a box upside down into top-left coordinates and cuts it to the unit square.
 */
#include "UnderstandingLive/LowerLeftBox.h"

#include <algorithm>

namespace quorvel {
namespace {

// NaN becomes the lower bound.
double clamped(double value, double lowest, double highest) {
  return value > lowest ? std::min(value, highest) : lowest;
}

}  // namespace

NormalisedRect LowerLeftBox::topLeft() const {
  const double left = clamped(x, 0, 1);
  const double top = clamped(1 - y - height, 0, 1);
  // With `left` as the lower bound the width cannot go negative: x = 1.2 gives left 1, right 1,
  // width 0.
  const double right = clamped(x + width, left, 1);
  const double bottom = clamped(1 - y, top, 1);
  return {left, top, right - left, bottom - top};
}

}  // namespace quorvel
