#pragma once
// A decorative symbol in a palette colour, at a fixed side: the heads of notices and rows.
#include <QString>
#include <QWidget>

#include "ProductUI/Models/Look/PaletteToken.h"

namespace quorvel {

class TokenSymbol final : public QWidget {
 public:
  TokenSymbol(QString symbol, Palette::Token token, int side, QWidget* parent = nullptr);

  const QString& symbol() const { return symbol_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
  Palette::Token token_;
};

}  // namespace quorvel
