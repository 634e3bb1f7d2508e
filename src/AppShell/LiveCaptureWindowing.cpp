/*
 * Builds a CaptureWindowing out of lambdas over Qt calls. Four of them keep nothing between calls;
 * the cursor one carries a flag for whether the cross is up.
 */
#include "AppShell/LiveCaptureWindowing.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>
#include <memory>

namespace quorvel {

CaptureWindowing liveCaptureWindowing() {
  auto crosshair = std::make_shared<bool>(false);
  return {
      [](QWidget& window) {
        window.show();
        window.raise();
      },
      [](QWidget& window) {
        window.activateWindow();
        window.setFocus(Qt::ActiveWindowFocusReason);
      },
      [](QWidget& window) { window.hide(); },
      [] {
        const QPoint pointer = QCursor::pos();
        return ScreenPoint{static_cast<double>(pointer.x()), static_cast<double>(pointer.y())};
      },
      [crosshair](bool shows) {
        // Qt stacks override cursors: without this check, true, true, false would push two and pop
        // one, leaving the cross on.
        if (shows == *crosshair) return;
        *crosshair = shows;
        if (shows) {
          QApplication::setOverrideCursor(Qt::CrossCursor);
        } else {
          QApplication::restoreOverrideCursor();
        }
      },
  };
}

}  // namespace quorvel
