#pragma once
// Draws one series notice: its symbol in the colour of its tone, the heading, the sentence, the
// reminder's note, and its buttons at the bottom right. It only reports the chosen button through
// `perform`: Return chooses the default button, Escape the cancel button (the only button but the
// default one in the reminder, otherwise OK). 480 wide; as tall as its wrapped texts need.
#include <functional>
#include <string>
#include <vector>

#include <QWidget>

#include "ProductUI/Models/Look/PaletteToken.h"
#include "ProductUI/Models/Series/SeriesNotice.h"

namespace quorvel {

class StyledButton;
class TokenLabel;
class TokenSymbol;

class SeriesNoticeView final : public QWidget {
 public:
  // Not `width`, which would hide the widget's own.
  static constexpr int fixedWidth = 480;

  SeriesNoticeView(SeriesNotice notice, const std::string& productName,
                   std::function<void(SeriesNotice::Action)> perform, QWidget* parent = nullptr);

  const SeriesNotice& notice() const { return notice_; }
  TokenSymbol* symbol() const { return symbol_; }
  TokenLabel* heading() const { return heading_; }
  TokenLabel* sentence() const { return sentence_; }
  // Null without a note.
  TokenLabel* note() const { return note_; }
  // In the notice's order.
  const std::vector<StyledButton*>& buttons() const { return buttons_; }

  static Palette::Token symbolToken(SeriesNotice::Tone tone);

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  SeriesNotice notice_;
  std::function<void(SeriesNotice::Action)> perform_;
  TokenSymbol* symbol_ = nullptr;
  TokenLabel* heading_ = nullptr;
  TokenLabel* sentence_ = nullptr;
  TokenLabel* note_ = nullptr;
  std::vector<StyledButton*> buttons_;
};

}  // namespace quorvel
