/*
 * Ties a label's text colour to one palette token and fixes its format to plain text.
 */
#include "ProductUI/Widgets/Look/TokenLabel.h"

#include "ProductUI/Widgets/Look/AppearanceInForce.h"

namespace quorvel {

TokenLabel::TokenLabel(Palette::Token token, TextStyle style, QWidget* parent, QFont::Weight weight)
    : TokenLabel(token, parent) {
  setFont(textFont(style, weight));
}

// The other constructor delegates here, so both set the format and colour.
TokenLabel::TokenLabel(Palette::Token token, QWidget* parent) : QLabel(parent), token_(token) {
  setTextFormat(Qt::PlainText);
  Palette::setTokenColor(*this, QPalette::WindowText, token_);
}

void TokenLabel::setToken(Palette::Token token) {
  // The colour is set again only for a different token.
  if (token == token_) return;
  token_ = token;
  Palette::setTokenColor(*this, QPalette::WindowText, token_);
}

}  // namespace quorvel
