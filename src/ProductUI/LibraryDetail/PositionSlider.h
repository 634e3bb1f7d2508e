#pragma once
// The slider of a playback position. A press of the left button puts the handle under the pointer at
// once, and a drag then follows the pointer, as the position bar of any media player does; Qt's slider
// would move a page toward the press instead. The arrow and page keys keep their steps.
#include <QSlider>

namespace quorvel {

class PositionSlider final : public QSlider {
 public:
  explicit PositionSlider(QWidget* parent = nullptr);
};

}  // namespace quorvel
