#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"

#include <QWindow>

namespace quorvel {
namespace {

void configure(QWidget& panel, Qt::WindowFlags extra) {
  panel.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint |
                       Qt::WindowStaysOnTopHint | Qt::NoDropShadowWindowHint | extra);
  panel.setAttribute(Qt::WA_TranslucentBackground);
  panel.setAttribute(Qt::WA_DeleteOnClose, false);
}

}  // namespace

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

CaptureBarPanel::CaptureBarPanel() {
  configure(*this, {});
  resize(10, 10);
  winId();
}

void CaptureBarPanel::setContent(QWidget* content) {
  content_ = content;
  content_->setParent(this);
  content_->move(0, 0);
}

}  // namespace quorvel
