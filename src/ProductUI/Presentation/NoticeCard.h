#pragma once
// The drawing that the notices of recordings and series share: a symbol in the colour of the notice's
// tone, the heading, the sentence, an optional note, and the buttons at the bottom right. It only
// reports the chosen button by its index: Return chooses the default button, Escape the cancel button.
// 480 wide; as tall as its wrapped texts need. All texts are plain.
#include <functional>
#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "ProductUI/Models/Look/PaletteToken.h"

namespace quorvel {

class StyledButton;
class TokenLabel;
class TokenSymbol;

class NoticeCard : public QWidget {
 public:
  // Not `width`, which would hide the widget's own.
  static constexpr int fixedWidth = 480;

  struct Content {
    QString symbol;
    Palette::Token symbolToken = Palette::Token::accent;
    QString heading;
    QString sentence;
    std::optional<QString> note;
    // In the order shown.
    std::vector<QString> buttons;
    std::size_t defaultButton = 0;
    std::size_t cancelButton = 0;

    // One button per action, titled by `title`; Return and Escape on the buttons of the two actions.
    template <class Action, class Title>
    void setButtons(const std::vector<Action>& actions, Action defaultAction, Action cancelAction, Title title) {
      buttons.clear();
      for (std::size_t index = 0; index < actions.size(); ++index) {
        buttons.push_back(title(actions[index]));
        if (actions[index] == defaultAction) defaultButton = index;
        if (actions[index] == cancelAction) cancelButton = index;
      }
    }
  };

  // The colour of a tone: neutral, good, attention and problem.
  template <class Tone>
  static Palette::Token toneToken(Tone tone) {
    switch (tone) {
      case Tone::neutral:
        return Palette::Token::accent;
      case Tone::good:
        return Palette::Token::success;
      case Tone::attention:
        return Palette::Token::warning;
      case Tone::problem:
        break;
    }
    return Palette::Token::error;
  }

  TokenSymbol* symbol() const { return symbol_; }
  TokenLabel* heading() const { return heading_; }
  TokenLabel* sentence() const { return sentence_; }
  // Null without a note.
  TokenLabel* note() const { return note_; }
  const std::vector<StyledButton*>& buttons() const { return buttons_; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  NoticeCard(const Content& content, std::function<void(std::size_t)> chosen, QWidget* parent);

  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<void(std::size_t)> chosen_;
  std::size_t defaultButton_;
  std::size_t cancelButton_;
  TokenSymbol* symbol_ = nullptr;
  TokenLabel* heading_ = nullptr;
  TokenLabel* sentence_ = nullptr;
  TokenLabel* note_ = nullptr;
  std::vector<StyledButton*> buttons_;
};

}  // namespace quorvel
