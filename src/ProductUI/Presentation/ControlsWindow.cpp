/*
 * Sizes, places and shows the controls' window, and hides it on Escape or deactivation. open()
 * works out the place anew each time, so a kept window follows its anchor.
 */
#include "ProductUI/Presentation/ControlsWindow.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"

namespace quorvel {

ControlsWindow::ControlsWindow(QWidget* content) : content_(content) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
  // The window follows the content's size as its lines come and go.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(content_);
  setFocusProxy(content_);
  markPanel(*this);
}

void ControlsWindow::open(QRect anchor) {
  // Brings the size up to date first, because the placement below uses width() and height().
  layout()->activate();
  adjustSize();
  if (anchor.isEmpty()) anchor = QRect(QCursor::pos(), QSize(1, 1));
  const QScreen* screen = QGuiApplication::screenAt(anchor.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  QPoint place(anchor.right() + 1 - width(), anchor.bottom() + 1 + gap);
  if (screen != nullptr) {
    const QRect usable = screen->availableGeometry();
    // With an anchor spanning x 100 to 123 and a window 300 wide, x is 124 - 300 = -176 and moves
    // to the screen's left edge at 0. The inner max keeps the upper bound from falling below the
    // lower, which std::clamp forbids; a window wider than the screen starts at its left edge.
    place.setX(std::clamp(place.x(), usable.left(), std::max(usable.left(), usable.right() + 1 - width())));
    place.setY(std::clamp(place.y(), usable.top(), std::max(usable.top(), usable.bottom() + 1 - height())));
  }
  move(place);
  showInFront(*this);
  // A window manager may have placed the window by a rule of its own when it mapped it.
  move(place);
  content_->setFocus(Qt::PopupFocusReason);
  giveKeyboard(*this);
}

void ControlsWindow::keyPressEvent(QKeyEvent* event) {
  // The keypad modifier is ignored, but Escape with Shift, Ctrl or the like goes on to QWidget.
  if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    event->accept();
    hide();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool ControlsWindow::event(QEvent* event) {
  if (event->type() == QEvent::WindowDeactivate && isVisible()) hide();
  return QWidget::event(event);
}

void ControlsWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Palette::color(Palette::Token::window));
  painter.setPen(Palette::color(Palette::Token::hairline));
  // Half a pixel in, so the one-pixel line stays inside the window.
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

}  // namespace quorvel
