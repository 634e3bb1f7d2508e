/*
 * Keeps one press between down(), moved() and up(): where it began, and whether its selection
 * still has to be reported.
 */
#include "ProductUI/Widgets/Library/LibraryPointerTracker.h"

#include <cmath>

namespace quorvel {

std::optional<LibraryPointerTracker::Press> LibraryPointerTracker::down(double x, double y, bool command, bool shift,
                                                                        int clickCount, bool onSelected) {
  pressedAt_ = Point{x, y};
  isPressed_ = true;
  // The click count is looked at last, so a double click with Ctrl toggles.
  const Press press = command ? Press::toggle : shift ? Press::extend : clickCount >= 2 ? Press::open : Press::select;
  selectsOnRelease_ = press == Press::select && onSelected;
  if (selectsOnRelease_) return std::nullopt;
  return press;
}

bool LibraryPointerTracker::moved(double x, double y) {
  if (!pressedAt_ || std::hypot(x - pressedAt_->x, y - pressedAt_->y) < dragDistance) return false;
  // Without a start point, further moves of this press return false. From (10, 10), (13, 14) is 5
  // away and starts the drag.
  pressedAt_.reset();
  selectsOnRelease_ = false;
  return true;
}

std::optional<LibraryPointerTracker::Press> LibraryPointerTracker::up() {
  pressedAt_.reset();
  isPressed_ = false;
  if (!selectsOnRelease_) return std::nullopt;
  selectsOnRelease_ = false;
  return Press::select;
}

}  // namespace quorvel
