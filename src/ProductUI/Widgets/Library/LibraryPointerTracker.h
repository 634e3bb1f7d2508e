#pragma once
// Turns the pointer's button and movement over the grid into presses. A plain press on a selected
// cell waits for the release, so that a drag can carry the whole selection; a movement of 4 points
// with the button down starts one drag per press.
#include <optional>

namespace quorvel {

class LibraryPointerTracker {
 public:
  enum class Press { select, toggle, extend, open, context };

  static constexpr double dragDistance = 4;

  // The press to report now; none while a plain press on a selected cell waits for the release.
  // Ctrl (the command key here) wins over Shift.
  std::optional<Press> down(double x, double y, bool command, bool shift, int clickCount, bool onSelected);
  // True once, when the pointer has travelled far enough for a drag; it drops a waiting press.
  bool moved(double x, double y);
  // The waiting press, when there is one.
  std::optional<Press> up();
  bool isPressed() const { return isPressed_; }

 private:
  struct Point {
    double x = 0;
    double y = 0;
  };
  std::optional<Point> pressedAt_;
  bool selectsOnRelease_ = false;
  bool isPressed_ = false;
};

}  // namespace quorvel
