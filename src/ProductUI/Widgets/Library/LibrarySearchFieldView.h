#pragma once
// The one text field through which a library search is typed, in the window's style (a search field
// with a clear button) or the floating panel's (borderless, 22-pixel text). It owns no search state:
// it shows the text its owner gives it, reports every edit, focus change and four keys (Down, Up,
// Return, Escape) back, and takes the focus only when the owner raises its focus request counter.
#include <cstdint>
#include <functional>

#include <QLineEdit>

namespace quorvel {

class LibrarySearchFieldView final : public QLineEdit {
 public:
  enum class Style { window, panel };

  struct Actions {
    std::function<void()> onFocus;
    // Editing ended and the field did not get the focus back within the turn.
    std::function<void()> onBlur;
    std::function<void(const QString&)> onChange;
    // +1 down, −1 up.
    std::function<void(int)> onMove;
    std::function<void()> onSubmit;
    std::function<void()> onCancel;
  };

  // A field made with a focus count does not take the focus for it.
  LibrarySearchFieldView(Style style, std::int64_t focusCount, Actions actions, QWidget* parent = nullptr);

  Style style() const { return style_; }
  // Leaves the caret and selection alone when the text is the one shown.
  void show(const QString& text, const QString& prompt, const QString& label);
  // Takes the focus on the next turn when the count differs from the last one carried out: the whole
  // text selected, or the caret after its end.
  void requestFocus(std::int64_t focusCount, bool selectsAll);

  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  Style style_;
  std::int64_t focusCount_;
  Actions actions_;
  bool echoing_ = false;
};

}  // namespace quorvel
