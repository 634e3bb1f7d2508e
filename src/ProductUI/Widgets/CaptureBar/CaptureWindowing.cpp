#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QCursor>
#include <QRect>
#include <QWidget>

#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "ProductUI/Widgets/Panels/Compositing.h"
#include "ProductUI/Widgets/Panels/DesktopSpace.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"
#include "ProductUI/Widgets/Panels/PointerPosition.h"
#include "ProductUI/Widgets/Panels/QtX11.h"
#include "ProductUI/Widgets/Panels/ScreenStill.h"
#include "QuorvelCore/Desktop/XcbReply.h"

namespace quorvel {
namespace {

void orderFrontLive(QWidget& window) {
  showInFront(window);
  window.update();
}

// Qt sends each window's hiding to the server on its own. A compositing manager that reads one before
// the next arrives draws a frame with the others still in it, and a capture that waits for the places
// the windows left to be drawn again would take that frame for the one without them: the windows are
// unmapped in one batch first, which Qt's own hiding then finds done. The server takes the requests of
// its clients in no set order, so the hiding is waited for: a capture's requests, sent on a connection
// of its own right after, then come after it.
void orderOutLive(const std::vector<QWidget*>& windows) {
  xcb_connection_t* xcb = QtX11::connection();
  if (xcb != nullptr) {
    for (QWidget* window : windows) {
      if (window->isVisible()) xcb_unmap_window(xcb, static_cast<xcb_window_t>(window->winId()));
    }
  }
  for (QWidget* window : windows) window->hide();
  if (xcb == nullptr) return;
  const XcbReply<xcb_get_input_focus_reply_t> done(xcb_get_input_focus_reply(xcb, xcb_get_input_focus(xcb), nullptr));
}

ScreenPoint livePointer() {
  const QPointF pointer = qtToDesktop(pointerToThePixel().value_or(QPointF(QCursor::pos())));
  return {pointer.x(), pointer.y()};
}

// The overlays' own cursor rather than an application-wide one, so that the bar keeps its arrow.
void showCrosshairLive(bool crosshair) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* overlay = dynamic_cast<CaptureOverlayPanel*>(window)) {
      overlay->setCursor(crosshair ? Qt::CrossCursor : Qt::ArrowCursor);
    }
  }
}

QPixmap liveDisplayStill(const QRect& frame) { return compositorRuns() ? QPixmap() : screenStill(frame); }

}  // namespace

CaptureWindowing CaptureWindowing::live() {
  return {
      orderFrontLive,
      [](QWidget& window) { giveKeyboard(window); },
      orderOutLive,
      livePointer,
      showCrosshairLive,
      liveDisplayStill,
      // The caller's, which holds the connection the captures read over.
      {},
  };
}

CaptureWindowing CaptureWindowing::offscreen(ScreenPoint pointer, bool draws) {
  return {
      [draws](QWidget& window) {
        if (draws) window.grab();
      },
      [](QWidget&) {},
      [](const std::vector<QWidget*>&) {},
      [pointer] { return pointer; },
      [](bool) {},
      [](const QRect&) { return QPixmap(); },
      {},
  };
}

}  // namespace quorvel
