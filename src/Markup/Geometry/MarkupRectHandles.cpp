/*
 * Treats a handle as the set of edges it carries: a corner carries two, a side one and an arrow
 * end none. Dragging works on the four edges and leaves spanning to put them in order, while
 * resizing works on the size with the origin fixed.
 */
#include "Markup/Geometry/MarkupRectHandles.h"

#include <algorithm>

namespace quorvel::MarkupRectHandles {

std::optional<MarkupPoint> point(const MarkupRect& rect, MarkupHandle handle) {
  switch (handle) {
    case MarkupHandle::topLeft:
      return MarkupPoint{rect.x, rect.y};
    case MarkupHandle::top:
      return MarkupPoint{rect.x + rect.width / 2, rect.y};
    case MarkupHandle::topRight:
      return MarkupPoint{rect.x + rect.width, rect.y};
    case MarkupHandle::right:
      return MarkupPoint{rect.x + rect.width, rect.y + rect.height / 2};
    case MarkupHandle::bottomRight:
      return MarkupPoint{rect.x + rect.width, rect.y + rect.height};
    case MarkupHandle::bottom:
      return MarkupPoint{rect.x + rect.width / 2, rect.y + rect.height};
    case MarkupHandle::bottomLeft:
      return MarkupPoint{rect.x, rect.y + rect.height};
    case MarkupHandle::left:
      return MarkupPoint{rect.x, rect.y + rect.height / 2};
    case MarkupHandle::tail:
    case MarkupHandle::head:
      return std::nullopt;
  }
  // Every handle has a case above, so only a value outside the enumeration gets here.
  return std::nullopt;
}

// Dragging the left handle of a rectangle from 10 to 30 over to x 50 leaves edges 50 and 30, which
// become x 30, width 20. An arrow end moves no edge, so the rectangle comes back merely
// normalised.
MarkupRect dragging(const MarkupRect& rect, MarkupHandle handle, const MarkupPoint& to) {
  double left = rect.x;
  double right = rect.x + rect.width;
  double top = rect.y;
  double bottom = rect.y + rect.height;
  const bool movesLeft =
      handle == MarkupHandle::topLeft || handle == MarkupHandle::left || handle == MarkupHandle::bottomLeft;
  const bool movesRight =
      handle == MarkupHandle::topRight || handle == MarkupHandle::right || handle == MarkupHandle::bottomRight;
  const bool movesTop =
      handle == MarkupHandle::topLeft || handle == MarkupHandle::top || handle == MarkupHandle::topRight;
  const bool movesBottom =
      handle == MarkupHandle::bottomLeft || handle == MarkupHandle::bottom || handle == MarkupHandle::bottomRight;
  if (movesLeft) left = to.x;
  if (movesRight) right = to.x;
  if (movesTop) top = to.y;
  if (movesBottom) bottom = to.y;
  return MarkupRect::spanning({left, top}, {right, bottom});
}

// The unit step is 0 on the other axis, yet the minimum applies to both: 20 by 4 with minimum 8,
// grown right by 5, gives 25 by 8.
MarkupRect resized(const MarkupRect& rect, MarkupDirection direction, double amount, double minimum) {
  const auto [dx, dy] = unit(direction);
  return {rect.x, rect.y, std::max(minimum, rect.width + amount * dx), std::max(minimum, rect.height + amount * dy)};
}

}  // namespace quorvel::MarkupRectHandles
