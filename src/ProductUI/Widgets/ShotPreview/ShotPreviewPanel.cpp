/*
 * Builds the preview's window and routes its input: keys go to onKey through a filter on the
 * native window, enter and leave go to onHover, and a left press on the background starts a move.
 * heldAt_ is set only while the panel moves itself, from press to release.
 */
#include "ProductUI/Widgets/ShotPreview/ShotPreviewPanel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include "ProductUI/Widgets/CaptureBar/CaptureKeyEvents.h"
#include "ProductUI/Widgets/Look/CaptureSurface.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Panels/Compositing.h"
#include "ProductUI/Widgets/Panels/PanelShape.h"

namespace quorvel {

ShotPreviewPanel::ShotPreviewPanel() {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose, false);
  setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
  resize(10, 10);
  // winId makes the native window at once; before that windowHandle would be null and there would
  // be nothing to filter.
  winId();
  windowHandle()->installEventFilter(this);
}

void ShotPreviewPanel::setContent(QWidget* content) {
  content_ = content;
  content_->setParent(this);
  content_->move(0, 0);
  content_->show();
}

bool ShotPreviewPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != windowHandle() || event->type() != QEvent::KeyPress) return false;
  const auto& press = static_cast<const QKeyEvent&>(*event);
  if (press.isAutoRepeat()) return false;
  const std::optional<CaptureKey> key = captureKey(press);
  // Returning false lets the press go on to the focused control.
  if (!key || !onKey || !onKey(*key)) return false;
  event->accept();
  return true;
}

void ShotPreviewPanel::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (onHover) onHover(true);
}

void ShotPreviewPanel::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (onHover) onHover(false);
}

// A press that no control took lands here: the window manager moves the panel, or, where it cannot,
// the panel follows the pointer itself.
void ShotPreviewPanel::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
  // The pointer's offset within the panel: a press at 500, 400 on a panel at 480, 390 keeps 20,
  // 10, and a move to 510, 400 puts the panel at 490, 390.
  heldAt_ = event->globalPosition().toPoint() - pos();
}

void ShotPreviewPanel::mouseMoveEvent(QMouseEvent* event) {
  if (heldAt_) move(event->globalPosition().toPoint() - *heldAt_);
}

void ShotPreviewPanel::mouseReleaseEvent(QMouseEvent*) { heldAt_.reset(); }

void ShotPreviewPanel::resizeEvent(QResizeEvent*) {
  if (compositorRuns()) {
    clearMask();
    return;
  }
  setMask(wholePixels(continuousRoundedRect(QRectF(rect()), CaptureSurface::cornerRadius), size()));
}

}  // namespace quorvel
