/*
 * Measures and paints a fixed-size label inside an outline. sizeHint() and paintEvent() build the
 * same label with the same font, so the measured size fits what is drawn; a change to one needs
 * the other.
 */
#include "ProductUI/Widgets/Look/FileDragHandle.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ProductUI/Widgets/Look/ButtonPainting.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {
namespace {

ButtonLabel dragHandleLabel(const QString& title) { return {title, QStringLiteral("arrow.up.forward.app")}; }

}  // namespace

FileDragHandle::FileDragHandle(QString title, QWidget* parent) : QWidget(parent), title_(std::move(title)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize FileDragHandle::sizeHint() const {
  const QSizeF label = ButtonPainting::rowLabelSize(dragHandleLabel(title_), textFont(TextStyle::callout));
  // Rounding up keeps a fractional label from being cut: 80.3 wide gives 81 + 20 = 101, and a
  // height of 18 gives the minimum 30.
  return {int(std::ceil(label.width())) + 2 * padding, std::max(minimumHeight, int(std::ceil(label.height())))};
}

void FileDragHandle::paintEvent(QPaintEvent*) {
  using Palette::Token;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor foreground = Palette::color(isEnabled() ? Token::textPrimary : Token::textTertiary);
  ButtonPainting::paintRowLabel(painter, QRectF(rect()), dragHandleLabel(title_), textFont(TextStyle::callout),
                                foreground);
  painter.setPen(QPen(Palette::color(Token::textTertiary), 1));
  painter.setBrush(Qt::NoBrush);
  // Half a pixel inwards puts the whole 1-wide pen stroke inside the widget, where it is not
  // clipped.
  painter.drawPath(continuousRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius));
}

}  // namespace quorvel
