/*
 * Shows plain text in a palette colour that is kept as a token and looked up when painting.
 */
#include "ProductUI/Widgets/CaptureBar/TokenLabel.h"

#include "ProductUI/Widgets/Look/PaletteColor.h"

namespace quorvel {

TokenLabel::TokenLabel(Palette::Token token, TextStyle style, QWidget* parent, QFont::Weight weight)
    : TokenLabel(token, parent) {
  setFont(textFont(style, weight));
}

TokenLabel::TokenLabel(Palette::Token token, QWidget* parent) : QLabel(parent), token_(token) {
  // Text with angle brackets, such as a file name, is shown as it stands and not read as markup.
  setTextFormat(Qt::PlainText);
}

void TokenLabel::setToken(Palette::Token token) {
  if (token == token_) return;
  token_ = token;
  update();
}

// Qt colours do not re-resolve, so the colour is read again for every paint.
void TokenLabel::paintEvent(QPaintEvent* event) {
  const QColor color = Palette::color(token_);
  // Setting the palette asks for another paint, so it happens only on a difference; that paint
  // finds the colours equal.
  if (palette().color(QPalette::WindowText) != color) {
    QPalette changed = palette();
    changed.setColor(QPalette::WindowText, color);
    setPalette(changed);
  }
  QLabel::paintEvent(event);
}

}  // namespace quorvel
