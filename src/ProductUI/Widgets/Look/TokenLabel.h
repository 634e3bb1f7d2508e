#pragma once
// A label in a palette colour that follows the appearance in force. Its text is always plain, so
// names that come from other programs can never inject markup.
#include <QLabel>

#include "ProductUI/Models/Look/PaletteToken.h"
#include "ProductUI/Widgets/Look/TextStyle.h"

namespace quorvel {

class TokenLabel : public QLabel {
 public:
  TokenLabel(Palette::Token token, TextStyle style, QWidget* parent = nullptr, QFont::Weight weight = QFont::Normal);
  // In the font of its parent.
  explicit TokenLabel(Palette::Token token, QWidget* parent = nullptr);

  Palette::Token token() const { return token_; }
  void setToken(Palette::Token token);

 private:
  Palette::Token token_;
};

}  // namespace quorvel
