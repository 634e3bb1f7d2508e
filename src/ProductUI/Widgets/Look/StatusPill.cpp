/*
 * Measures and draws a capsule of caption text with an optional leading dot, as a widget or
 * straight onto another view's painter. The widget only stores its text, style and dot flag; its
 * size hint and paint event pass them to the static size and paint, so both uses look alike.
 * Measuring and drawing rely on the same font, padding, dot and spacing, so a change to one must
 * be matched in the other.
 */
#include "ProductUI/Widgets/Look/StatusPill.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {
namespace {

QFont pillFont() { return textFont(TextStyle::caption, QFont::Medium); }

QColor background(StatusPill::Style style) {
  switch (style) {
    case StatusPill::Style::neutral:
      return Palette::color(Palette::Token::fill);
    case StatusPill::Style::accent:
      return Palette::tint(Palette::Token::accent);
    case StatusPill::Style::recording:
      return Palette::tint(Palette::Token::recording);
    case StatusPill::Style::warning:
      return Palette::tint(Palette::Token::warning);
    case StatusPill::Style::error:
      return Palette::tint(Palette::Token::error);
    case StatusPill::Style::success:
      return Palette::tint(Palette::Token::success);
  }
  // Reached only with a value outside the enumeration. The switch has no default, so a compiler
  // can warn when a new style lacks its case.
  return Palette::color(Palette::Token::fill);
}

}  // namespace

// An explicit `showsDot` wins over the style: false hides even the recording dot.
StatusPill::StatusPill(const QString& text, Style style, std::optional<bool> showsDot, QWidget* parent)
    : QWidget(parent), text_(text), style_(style), showsDot_(showsDot.value_or(style == Style::recording)) {
  setAccessibleName(text_);
  // The size hint is the widest a layout may make the pill; it may shrink to the minimum hint, and
  // the text is then elided. The height never changes.
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

Palette::Token StatusPill::foreground(Style style) {
  switch (style) {
    case Style::neutral:
      return Palette::Token::textSecondary;
    case Style::accent:
      return Palette::Token::accent;
    case Style::recording:
      return Palette::Token::recording;
    case Style::warning:
      return Palette::Token::warning;
    case Style::error:
      return Palette::Token::error;
    case Style::success:
      return Palette::Token::success;
  }
  return Palette::Token::textSecondary;
}

Palette::Token StatusPill::dotColor(Style style) {
  return style == Style::recording ? Palette::Token::recordingIndicator : foreground(style);
}

// Rounded up so that a fraction of a pixel never elides the text: an advance of 30.4 with a dot
// gives 30.4 + 12 + 16 = 58.4, so 59.
QSizeF StatusPill::size(const QString& text, bool showsDot) {
  const QFontMetricsF metrics(pillFont());
  const double content = metrics.horizontalAdvance(text) + (showsDot ? dotSize + spacing : 0);
  return QSizeF(std::ceil(content + 2 * padding), std::max<double>(minimumHeight, std::ceil(metrics.height())));
}

QSize StatusPill::sizeHint() const { return size(text_, showsDot_).toSize(); }

// Room for the padding and dot but none for text: 16 wide without a dot, 28 with one.
QSize StatusPill::minimumSizeHint() const {
  return QSize(2 * padding + (showsDot_ ? dotSize + spacing : 0), sizeHint().height());
}

void StatusPill::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), text_, style_, showsDot_);
}

void StatusPill::paint(QPainter& painter, const QRectF& bounds, const QString& text, Style style, bool showsDot) {
  // Views hand in their own painter, so its pen, brush, font and hints are put back at the end.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // A radius of half the height makes the ends round.
  painter.fillPath(continuousRoundedRect(bounds, bounds.height() / 2), background(style));

  double x = bounds.x() + padding;
  if (showsDot) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(dotColor(style)));
    painter.drawEllipse(QRectF(x, bounds.center().y() - dotSize / 2.0, dotSize, dotSize));
    x += dotSize + spacing;
  }
  painter.setFont(pillFont());
  painter.setPen(Palette::color(foreground(style)));
  // Never negative in narrow bounds: at 20 wide with a dot, x is already 20 and the difference
  // would be -8.
  const QRectF textArea(x, bounds.y(), std::max(0.0, bounds.right() - x - padding), bounds.height());
  const QString shown = QFontMetricsF(pillFont()).elidedText(text, Qt::ElideRight, textArea.width());
  painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  painter.restore();
}

}  // namespace quorvel
