/*
 * Measures and paints one button of an export choice row. Size and drawing start from the same
 * font and padding rules, and the on state fixed at construction picks the colours, so a button
 * that changes state needs a new style object.
 */
#include "ProductUI/Widgets/Export/ExportChoiceButtonStyle.h"

#include <QPainter>

#include "ProductUI/Widgets/Look/ButtonPainting.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/TextStyle.h"
#include "ProductUI/Widgets/Texts/MonoClock.h"

namespace quorvel {
namespace {

// Both sizeHint and paint take the font from here, so the label is measured in the font it is
// drawn in.
QFont choiceFont() {
  QFont font = textFont(TextStyle::callout);
  font.setFamily(MonoClockLabel::fontFamily());
  return font;
}

}  // namespace

QSize ExportChoiceButtonStyle::sizeHint(const ButtonLabel& label) const {
  return ButtonPainting::paddedSize(ButtonPainting::rowLabelSize(label, choiceFont()), horizontalPadding,
                                    minimumHeight);
}

void ExportChoiceButtonStyle::paint(QPainter& painter, const QRectF& bounds, const ButtonLabel& label, bool enabled,
                                    bool pressed) const {
  using Palette::Token;
  // Disabled is tested before on: a chosen value that is disabled loses the accent in its label
  // but keeps the accent tint behind it.
  const QColor foreground = !enabled ? Palette::color(Token::textTertiary)
                            : isOn_  ? Palette::color(Token::accent)
                                     : Palette::color(Token::textPrimary);
  const QColor background = isOn_ ? Palette::tint(Token::accent) : Palette::color(Token::fill);
  const QColor border = Palette::color(enabled ? Token::accent : Token::textTertiary);
  ButtonPainting::paintButton(painter, bounds, shape(), {foreground, background, pressed ? 0.75 : 1.0},
                              [&](QPainter& target) {
                                // An off button gets no border, whatever colour was worked out
                                // above.
                                if (isOn_) target.fillPath(shape().borderBand(bounds, borderWidth), border);
                                ButtonPainting::paintRowLabel(target, bounds, label, choiceFont(), foreground);
                              });
}

}  // namespace quorvel
