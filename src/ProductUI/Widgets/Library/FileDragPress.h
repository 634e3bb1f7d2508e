#pragma once
// The press a file drag starts from: the drag begins once the pointer has moved 3 points from where it
// was pressed, at most once per press.
#include <QPointF>

#include <cmath>
#include <optional>

namespace quorvel {

class FileDragPress {
 public:
  static constexpr double distance = 3;

  void press(QPointF at) { pressedAt_ = at; }
  void end() { pressedAt_.reset(); }
  bool isPending() const { return pressedAt_.has_value(); }
  // A pending press the pointer has moved far enough from.
  bool reaches(QPointF at) const {
    return pressedAt_ && std::hypot(at.x() - pressedAt_->x(), at.y() - pressedAt_->y()) >= distance;
  }

 private:
  std::optional<QPointF> pressedAt_;
};

}  // namespace quorvel
