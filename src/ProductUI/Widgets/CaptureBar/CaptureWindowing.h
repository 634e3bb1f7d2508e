#pragma once
// The window operations of the capture interface's controllers: order a window in and draw it, give
// it the keyboard, order windows out together, read the pointer in the desktop's global space (points
// from the primary display's top-left corner, y downward), switch the overlays' cursor, and take a
// still of a display. The live instance works on the X11 desktop; the off-screen one draws windows
// without a screen, for tests and pictures.
#include <QPixmap>

#include <functional>
#include <memory>
#include <vector>

#include "CaptureBar/Geometry/ScreenGeometry.h"

class QRect;
class QWidget;

namespace quorvel {

struct CaptureWindowing {
  std::function<void(QWidget&)> orderFront;
  std::function<void(QWidget&)> makeKey;
  // At once, so that a compositing manager takes them all off the screen in one frame.
  std::function<void(const std::vector<QWidget*>&)> orderOut;
  std::function<ScreenPoint()> pointerLocation;
  // True for the crosshair, false for the arrow.
  std::function<void(bool)> showCrosshair;
  // What the display at that frame (in Qt's global space) shows now, for overlays to paint under their
  // scene where see-through windows show nothing beneath: without a compositing manager. A null picture
  // where they do. Taken before any overlay is in, so that none shows on it.
  std::function<QPixmap(const QRect&)> displayStill;
  // While what it gives is held, the server keeps other windows' pixels off screen, which a capture
  // reads where our panels hide them. Taken before a panel it serves shows, and dropped once the panel
  // is out and its capture has read the screen. None by default: nothing is kept.
  std::function<std::shared_ptr<const void>()> keepWindowPixels;

  static CaptureWindowing live();
  // The pointer stays where it is given; when `draws`, ordering a window in lays out and paints its
  // content into a picture that is thrown away. There are no stills.
  static CaptureWindowing offscreen(ScreenPoint pointer, bool draws);
};

}  // namespace quorvel
