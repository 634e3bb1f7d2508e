/*
 * Limits a point to a rectangle; with a negative width, x ends at rect.x + rect.width.
 */
#include "Markup/Geometry/MarkupPoint.h"

#include <algorithm>

#include "Markup/Geometry/MarkupRect.h"

namespace quorvel {

MarkupPoint MarkupPoint::clamped(const MarkupRect& rect) const {
  return {std::min(std::max(x, rect.x), rect.x + rect.width), std::min(std::max(y, rect.y), rect.y + rect.height)};
}

}  // namespace quorvel
