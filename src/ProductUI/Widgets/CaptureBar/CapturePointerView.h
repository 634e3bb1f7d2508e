#pragma once
// The content of a display's overlay: turns the pointer's moves, presses, drags and releases into
// the capture bar model's pointer calls in that display's own space. Positions arrive in the
// desktop's global space (points from the primary display's top-left corner, y downward), to the
// device pixel under the pointer at any scale.
#include <QWidget>

#include <functional>
#include <memory>

#include "CaptureBar/Geometry/ScreenGeometry.h"

namespace quorvel {

class CaptureBarModel;

class CapturePointerView final : public QWidget {
 public:
  CapturePointerView(std::shared_ptr<CaptureBarModel> model, DisplayID display, QWidget* parent = nullptr);

  DisplayID display() const { return display_; }

  // Runs before the model sees a press: the controller makes the bar's panel key again.
  std::function<void()> onPress;
  // True for the crosshair: the entries that draw an area.
  std::function<void(bool)> onCursor;
  // Where the pointer is now, in the global space; asked when the pointer leaves.
  std::function<ScreenPoint()> pointerLocation;

  void pointerMoved(ScreenPoint global);
  void pointerPressed(ScreenPoint global);
  void pointerDragged(ScreenPoint global);
  void pointerReleased();
  void pointerLeft(ScreenPoint global);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The chosen entry is one that draws an area.
  bool drawsArea() const;
  // None when the model's displays do not hold this one. On the display's last column or row of device
  // pixels, its far edge while an area is drawn.
  std::optional<ScreenPoint> toDisplay(ScreenPoint global) const;

  std::shared_ptr<CaptureBarModel> model_;
  DisplayID display_;
};

}  // namespace quorvel
