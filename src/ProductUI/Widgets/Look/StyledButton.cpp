/*
 * Joins a button's behaviour to a replaceable style object, which supplies its size, its painting
 * and the shape that takes clicks. The constructor and the methods use the style unchecked, so it
 * must never be null.
 */
#include "ProductUI/Widgets/Look/StyledButton.h"

#include <QPainter>

#include <utility>

#include "ProductUI/Widgets/Look/KeyboardFocusRing.h"

namespace quorvel {

StyledButton::StyledButton(ButtonLabel label, std::unique_ptr<CaptureButtonStyle> style, QWidget* parent)
    : QAbstractButton(parent), label_(std::move(label)), style_(std::move(style)) {
  // The base class's text follows the title, as Qt's accessibility reads a button's name from it.
  setText(label_.title);
  setFocusPolicy(Qt::TabFocus);
  applySizePolicy();
  keyboardFocusRing(this, style_->shape(), ringLineWidth, ringInset);
}

StyledButton::~StyledButton() = default;

void StyledButton::setLabel(ButtonLabel label) {
  if (label == label_) return;
  label_ = std::move(label);
  setText(label_.title);
  updateGeometry();
  update();
}

void StyledButton::setButtonStyle(std::unique_ptr<CaptureButtonStyle> style) {
  // A null style is ignored and the present one stays.
  if (style == nullptr) return;
  style_ = std::move(style);
  applySizePolicy();
  updateGeometry();
  update();
}

void StyledButton::applySizePolicy() {
  if (style_->fixedSize()) {
    setFixedSize(style_->sizeHint(label_));
  } else {
    // Lifts the limits an earlier fixed-size style may have set; without this the button could not
    // grow again.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  }
}

QSize StyledButton::sizeHint() const { return style_->sizeHint(label_); }

// Titles keep their ideal size: a layout may widen a button, never squeeze it.
QSize StyledButton::minimumSizeHint() const { return sizeHint(); }

void StyledButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  style_->paint(painter, QRectF(rect()), label_, isEnabled(), isDown());
}

bool StyledButton::hitButton(const QPoint& position) const {
  // Tests the pixel's centre: a click at (0, 0) is looked up at (0.5, 0.5).
  return style_->shape().path(QRectF(rect())).contains(QPointF(position) + QPointF(0.5, 0.5));
}

}  // namespace quorvel
