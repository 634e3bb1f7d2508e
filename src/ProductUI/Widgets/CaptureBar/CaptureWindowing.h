#pragma once
// The window operations of the capture interface's controllers: order a window in and draw it, give
// it the keyboard, order it out, read the pointer in the desktop's global space (points from the
// primary display's top-left corner, y downward), and switch the overlays' cursor. The off-screen
// instance draws windows without a screen, for tests and pictures.
#include <functional>

#include "CaptureBar/Geometry/ScreenGeometry.h"

class QWidget;

namespace quorvel {

struct CaptureWindowing {
  std::function<void(QWidget&)> orderFront;
  std::function<void(QWidget&)> makeKey;
  std::function<void(QWidget&)> orderOut;
  std::function<ScreenPoint()> pointerLocation;
  // True for the crosshair, false for the arrow.
  std::function<void(bool)> showCrosshair;

  // The pointer stays where it is given; when `draws`, ordering a window in lays out and paints its
  // content into a picture that is thrown away.
  static CaptureWindowing offscreen(ScreenPoint pointer, bool draws);
};

}  // namespace quorvel
