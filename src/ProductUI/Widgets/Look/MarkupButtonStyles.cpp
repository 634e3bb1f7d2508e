/*
 * Paints three button looks through one shared routine, which gets the shape, the colours, the
 * pressed opacity and a callback that draws the content. The styles hold only their options, so
 * the enabled and pressed states arrive with each paint call. The icon and the swatch report a
 * fixed size, while the bar measures its label.
 */
#include "ProductUI/Widgets/Look/MarkupButtonStyles.h"

#include <QPainter>

#include "ProductUI/Widgets/Look/ButtonPainting.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {
namespace {

using Palette::Token;

constexpr double markupPressedOpacity = 0.75;
constexpr double markupDisabledFill = 0.55;

double pressedOpacity(bool pressed) { return pressed ? markupPressedOpacity : 1.0; }

// The factor for a disabled button multiplies the token's own alpha, so an opaque fill ends at
// 0.55 and a translucent one lower still.
QColor markupFill(bool enabled) {
  return Palette::withOpacity(Palette::color(Token::fill), enabled ? 1.0 : markupDisabledFill);
}

}  // namespace

// Icon

QSize MarkupIconButtonStyle::sizeHint(const ButtonLabel&) const { return QSize(width, height); }

void MarkupIconButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
                                  bool pressed) const {
  // Disabled is tested first, so a button that is both on and disabled loses the accent in its
  // symbol, though its background below still shows that it is on.
  const QColor foreground = !enabled ? Palette::color(Token::textTertiary)
                            : isOn_  ? Palette::color(Token::accent)
                                     : Palette::color(Token::textPrimary);
  const QColor background = isOn_ ? Palette::tint(Token::accent) : markupFill(enabled);
  ButtonPainting::paintButton(painter, bounds, shape(), {foreground, background, pressedOpacity(pressed)},
                              [&](QPainter& target) {
                                // The symbol side is used as the font size of the label; the
                                // button's own size does not depend on it.
                                ButtonPainting::paintRowLabel(target, bounds, label, systemFont(symbolSide_),
                                                              foreground);
                              });
}

// Bar

QSize MarkupBarButtonStyle::sizeHint(const ButtonLabel& label) const {
  // Measured with the same callout font that paint uses; a different font in either place would
  // make the text and its room disagree.
  return ButtonPainting::paddedSize(ButtonPainting::rowLabelSize(label, textFont(TextStyle::callout)),
                                    horizontalPadding, minimumHeight);
}

void MarkupBarButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
                                 bool pressed) const {
  const QColor foreground = Palette::color(enabled ? Token::textPrimary : Token::textTertiary);
  ButtonPainting::paintButton(painter, bounds, shape(), {foreground, markupFill(enabled), pressedOpacity(pressed)},
                              [&](QPainter& target) {
                                ButtonPainting::paintRowLabel(target, bounds, label, textFont(TextStyle::callout),
                                                              foreground);
                              });
}

// Swatch

QSize MarkupSwatchButtonStyle::sizeHint(const ButtonLabel&) const { return QSize(side, side); }

void MarkupSwatchButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel&, bool,
                                    bool pressed) const {
  // Both squares are centred on the bounds' middle, so larger bounds do not stretch the swatch.
  // The disc lies (26 - 18) / 2 = 4 inside the outer circle on each side, which is the room the
  // selection ring uses.
  const QRectF outer(bounds.center() - QPointF(side / 2.0, side / 2.0), QSizeF(side, side));
  const QRectF disc(bounds.center() - QPointF(discSide / 2, discSide / 2), QSizeF(discSide, discSide));
  const RoundedShape circle = RoundedShape::circle();
  // The background is transparent and the enabled state is ignored: a disabled swatch looks the
  // same as an enabled one.
  ButtonPainting::paintButton(painter, bounds, shape(), {{}, Qt::transparent, pressedOpacity(pressed)},
                              [&](QPainter& target) {
                                target.fillPath(circle.path(disc), Palette::color(swatch_));
                                target.fillPath(circle.borderBand(disc, 1), Palette::color(Token::textTertiary));
                                if (isSelected_) {
                                  target.fillPath(circle.borderBand(outer, 2), Palette::color(Token::textPrimary));
                                }
                              });
}

}  // namespace quorvel
