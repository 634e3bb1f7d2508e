/*
 * Sets up the floating window and turns Escape and deactivation into callbacks; hiding is left to
 * whoever set them.
 */
#include "ProductUI/Widgets/Library/LibrarySearchPanel.h"

#include <QKeyEvent>

#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Panels/PanelShape.h"

namespace quorvel {

LibrarySearchPanel::LibrarySearchPanel() {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
  resize(10, 10);
}

// The mask is cut for the present size, so call this again after each resize.
void LibrarySearchPanel::shapeLike(double cornerRadius) {
  setMask(panelShape(continuousRoundedRect(QRectF(rect()), cornerRadius), size()));
}

void LibrarySearchPanel::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    if (onCancel) onCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool LibrarySearchPanel::event(QEvent* event) {
  // The visibility test keeps a deactivation that arrives after hiding from being reported.
  if (event->type() == QEvent::WindowDeactivate && isVisible() && onResignKey) onResignKey();
  return QWidget::event(event);
}

}  // namespace quorvel
