#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"

#include <QApplication>
#include <QCursor>
#include <QRect>
#include <QWidget>

#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "ProductUI/Widgets/Panels/Compositing.h"
#include "ProductUI/Widgets/Panels/DesktopSpace.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"
#include "ProductUI/Widgets/Panels/PointerPosition.h"
#include "ProductUI/Widgets/Panels/ScreenStill.h"

namespace quorvel {
namespace {

void orderFrontLive(QWidget& window) {
  showInFront(window);
  window.update();
}

ScreenPoint livePointer() {
  const QPointF pointer = pointerToThePixel().value_or(QPointF(QCursor::pos())) - QPointF(desktopOrigin());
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
      [](QWidget& window) { window.hide(); },
      livePointer,
      showCrosshairLive,
      liveDisplayStill,
  };
}

CaptureWindowing CaptureWindowing::offscreen(ScreenPoint pointer, bool draws) {
  return {
      [draws](QWidget& window) {
        if (draws) window.grab();
      },
      [](QWidget&) {},
      [](QWidget&) {},
      [pointer] { return pointer; },
      [](bool) {},
      [](const QRect&) { return QPixmap(); },
  };
}

}  // namespace quorvel
