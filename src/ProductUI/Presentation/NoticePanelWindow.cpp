/*
 * Holds one notice at a time and lets the user drag it by its background. setContent() retires the
 * old notice, passes the keyboard to the new one and fits the window to it. A left press is
 * offered to the window system first; only if that declines does dragOffset_ hold a value, and the
 * move and release handlers act only while it does.
 */
#include "ProductUI/Presentation/NoticePanelWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"

namespace quorvel {

NoticePanelWindow::NoticePanelWindow(const QString& title) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setAttribute(Qt::WA_X11NetWmWindowTypeUtility);
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  markPanel(*this);
}

void NoticePanelWindow::setContent(QWidget* content) {
  // The old content may be inside one of its own button's clicks: it goes once that has returned.
  if (content_ != nullptr) {
    layout()->removeWidget(content_);
    content_->hide();
    content_->deleteLater();
  }
  content_ = content;
  content_->setParent(this);
  layout()->addWidget(content_);
  setFocusProxy(content_);
  content_->setFocus(Qt::OtherFocusReason);
  adjustSize();
}

// A hairline keeps the panel apart from a background of its own colour.
void NoticePanelWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(Palette::color(Palette::Token::hairline));
  // Half a pixel in, the line fills the one-pixel margin that the layout leaves: at 482 wide it
  // runs from 0.5 to 481.5.
  painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

void NoticePanelWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  event->accept();
  if (windowHandle() != nullptr && windowHandle()->startSystemMove()) return;
  // A press at (500, 300) on a window at (400, 250) keeps (100, 50); a pointer at (520, 310) then
  // puts the window at (420, 260).
  dragOffset_ = event->globalPosition().toPoint() - pos();
}

void NoticePanelWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!dragOffset_) return QWidget::mouseMoveEvent(event);
  event->accept();
  move(event->globalPosition().toPoint() - *dragOffset_);
}

void NoticePanelWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragOffset_) return QWidget::mouseReleaseEvent(event);
  event->accept();
  dragOffset_.reset();
}

}  // namespace quorvel
