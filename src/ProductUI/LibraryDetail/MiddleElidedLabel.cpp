/*
 * Keeps the whole text in full_ and hands the base label only a version cut to the present width,
 * made again whenever the text or the size changes.
 */
#include "ProductUI/LibraryDetail/MiddleElidedLabel.h"

#include <QFontMetricsF>

#include <cmath>

namespace quorvel {

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  // Ignored lets a layout squeeze the label below its size hint, which the cutting relies on.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MiddleElidedLabel::setFullText(const QString& text) {
  if (text == full_ && !this->text().isEmpty()) return;
  full_ = text;
  setAccessibleName(full_);
  refit();
  updateGeometry();
}

QSize MiddleElidedLabel::minimumSizeHint() const { return {0, QLabel::minimumSizeHint().height()}; }

QSize MiddleElidedLabel::sizeHint() const {
  // Measures the whole text, not the shown one; otherwise a label once cut would go on asking for
  // its cut width.
  const int width = static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(full_)));
  return {width + contentsMargins().left() + contentsMargins().right(), QLabel::sizeHint().height()};
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refit();
}

void MiddleElidedLabel::refit() {
  setText(QFontMetricsF(font()).elidedText(full_, Qt::ElideMiddle, contentsRect().width()));
}

}  // namespace quorvel
