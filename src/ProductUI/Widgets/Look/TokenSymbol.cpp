/*
 * Paints one symbol in a fixed square, looking up the token's colour at each paint, so a repaint
 * picks up a new appearance.
 */
#include "ProductUI/Widgets/Look/TokenSymbol.h"

#include <QPainter>

#include <utility>

#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Look/SymbolIcon.h"

namespace quorvel {

TokenSymbol::TokenSymbol(QString symbol, Palette::Token token, int side, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), token_(token) {
  setFixedSize(side, side);
  setFocusPolicy(Qt::NoFocus);
}

void TokenSymbol::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The widget is square, so its width is the symbol's side.
  paintSymbol(painter, symbol_, QRectF(rect()), width(), Palette::color(token_));
}

}  // namespace quorvel
