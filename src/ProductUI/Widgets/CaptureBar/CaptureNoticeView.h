#pragma once
// What the capture bar's notices share: on the capture surface, at a fixed width, a column headed by
// a symbol and a title, lines of text that wrap (never cut short) and a row of buttons at the
// trailing edge. The notice is as tall as its wrapped text needs.
#include <QString>

#include "ProductUI/Models/Look/PaletteToken.h"
#include "ProductUI/Widgets/Look/OutlinedPanel.h"

class QHBoxLayout;
class QVBoxLayout;

namespace quorvel {

class StyledButton;
class TokenLabel;
class TokenSymbol;

class CaptureNoticeView : public OutlinedPanel {
 public:
  static constexpr int padding = 18;

  TokenLabel* title() const { return title_; }
  TokenSymbol* symbol() const { return symbol_; }

 protected:
  CaptureNoticeView(int width, int spacing, const QString& symbol, Palette::Token symbolToken, QWidget* parent);

  TokenLabel* addLine(Palette::Token token);
  void addButton(StyledButton* button);
  // Sets the height that the content needs at the notice's width; called after every change of text.
  void fit();

 private:
  int width_;
  QVBoxLayout* column_ = nullptr;
  QHBoxLayout* buttons_ = nullptr;
  TokenSymbol* symbol_ = nullptr;
  TokenLabel* title_ = nullptr;
};

}  // namespace quorvel
