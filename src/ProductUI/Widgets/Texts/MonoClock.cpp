/*
 * Draws a clock as one line of plain text whose font size follows the label's width. Setting the
 * text and resizing the label both end in refit(), which measures the text at full size and asks
 * fontAt() for a font scaled to the room. The size hints measure with the same fontAt(), but at
 * fixed scales, so a shrunken clock still asks its layout for the full width.
 */
#include "ProductUI/Widgets/Texts/MonoClock.h"

#include <QApplication>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace quorvel {

namespace {

struct Look {
  int pixelSize;
  QFont::Weight weight;
  double minimumScale;
};

Look look(MonoClockSize size) {
  if (size == MonoClockSize::display) return {28, QFont::Medium, 0.6};
  return {12, QFont::Normal, 1.0};
}

// Exact comparison with the advance of 0: one digit of another width rejects the font.
bool hasEqualDigits(const QFont& font) {
  const QFontMetricsF metrics(font);
  const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero) return false;
  }
  return true;
}

}  // namespace

MonoClockLabel::MonoClockLabel(MonoClockSize size, QWidget* parent) : QLabel(parent), size_(size) {
  setWordWrap(false);
  setTextFormat(Qt::PlainText);
  setFont(fontAt(1.0));
}

// The digits are measured at 28 px, and the answer serves the 12 px clock too.
QString MonoClockLabel::fontFamily() {
  QFont font = QApplication::font();
  font.setPixelSize(28);
  return hasEqualDigits(font) ? font.family() : QStringLiteral("DejaVu Sans");
}

QFont MonoClockLabel::fontAt(double scale) const {
  const Look clock = look(size_);
  QFont font(fontFamily());
  // Rounded up so that the font never falls below the minimum: 28 * 0.6 = 16.8 gives 17. The
  // scaled size is rounded down, so that rounding does not widen the text past its room.
  const int smallest = static_cast<int>(std::ceil(clock.pixelSize * clock.minimumScale));
  font.setPixelSize(std::max(smallest, static_cast<int>(std::floor(clock.pixelSize * scale))));
  font.setWeight(clock.weight);
  return font;
}

void MonoClockLabel::setClock(const QString& text) {
  setText(text);
  refit();
}

QSize MonoClockLabel::sizeHint() const {
  const QFontMetrics metrics(fontAt(1.0));
  const QMargins margins = contentsMargins();
  return {metrics.horizontalAdvance(text()) + margins.left() + margins.right(),
          metrics.height() + margins.top() + margins.bottom()};
}

QSize MonoClockLabel::minimumSizeHint() const {
  // Measured at the smallest scale, so a layout may squeeze the large clock below its size hint;
  // for the inline clock, at scale 1.0, both hints agree.
  const QFontMetrics metrics(fontAt(look(size_).minimumScale));
  const QMargins margins = contentsMargins();
  return {metrics.horizontalAdvance(text()) + margins.left() + margins.right(),
          metrics.height() + margins.top() + margins.bottom()};
}

void MonoClockLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  refit();
}

void MonoClockLabel::refit() {
  const double natural = QFontMetricsF(fontAt(1.0)).horizontalAdvance(text());
  const double room = contentsRect().width();
  // A text 200 px wide in 150 px of room gives 0.75, so 28 px becomes 21. An empty text has no
  // width and keeps 1.0, which also avoids dividing by zero.
  const double scale = natural <= room || natural <= 0 ? 1.0 : room / natural;
  const QFont fitted = fontAt(std::max(scale, look(size_).minimumScale));
  // Set only when it differs, since a font change makes the label lay itself out again and could
  // lead back here through a resize.
  if (fitted != font()) setFont(fitted);
}

}  // namespace quorvel
