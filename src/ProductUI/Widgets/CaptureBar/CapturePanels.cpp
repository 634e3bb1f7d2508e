#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include "ProductUI/Widgets/CaptureBar/CaptureKeyEvents.h"
#include "ProductUI/Widgets/Look/CaptureSurface.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Panels/PanelShape.h"

namespace quorvel {
namespace {

constexpr Qt::WindowFlags panelFlags = Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                                       Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint;

void configure(QWidget& panel, Qt::WindowFlags extra) {
  panel.setWindowFlags(panelFlags | extra);
  panel.setAttribute(Qt::WA_TranslucentBackground);
  panel.setAttribute(Qt::WA_DeleteOnClose, false);
}

}  // namespace

bool panelKeepsItsPlace(const QWidget& panel) {
  const bool overlay = dynamic_cast<const CaptureOverlayPanel*>(&panel) != nullptr;
  return (panel.windowFlags() & panelFlags) == panelFlags && panel.testAttribute(Qt::WA_TranslucentBackground) &&
         (!overlay || panel.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
}

CaptureOverlayPanel::CaptureOverlayPanel(const QRect& frame) {
  configure(*this, Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setMouseTracking(true);
  setGeometry(frame);
  // The platform window exists from the start, so that its input can be switched before it is shown.
  winId();
}

// QWidget::setWindowFlag would hide the window; the platform window's flag only changes its input shape.
void CaptureOverlayPanel::setIgnoresPointer(bool ignores) {
  if (ignoresPointer() == ignores) return;
  windowHandle()->setFlag(Qt::WindowTransparentForInput, ignores);
}

bool CaptureOverlayPanel::ignoresPointer() const {
  return windowHandle()->flags().testFlag(Qt::WindowTransparentForInput);
}

// Only events that came from the server: one the content ignored comes back to its parent.
bool CaptureOverlayPanel::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      if (QWidget* content = findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
          content != nullptr && event->spontaneous()) {
        return QCoreApplication::sendEvent(content, event);
      }
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

CaptureBarPanel::CaptureBarPanel() {
  configure(*this, {});
  resize(10, 10);
  winId();
  windowHandle()->installEventFilter(this);
}

// Held letters, Return and Escape act once: their repeats go nowhere. Held arrows repeat.
bool CaptureBarPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != windowHandle() || event->type() != QEvent::KeyPress) return false;
  const auto& press = static_cast<const QKeyEvent&>(*event);
  const std::optional<CaptureKey> key = captureKey(press);
  if (!key) return false;
  const bool used = (press.isAutoRepeat() && !key->repeats()) || (onKey && onKey(*key));
  if (used) event->accept();
  return used;
}

void CaptureBarPanel::resizeEvent(QResizeEvent*) {
  setMask(panelShape(continuousRoundedRect(QRectF(rect()), CaptureSurface::cornerRadius), size()));
}

void CaptureBarPanel::setContent(QWidget* content) {
  content_ = content;
  content_->setParent(this);
  content_->move(0, 0);
}

}  // namespace quorvel
