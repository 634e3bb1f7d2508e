#pragma once
// The small window the controls of a running recording or series open in, below their status item:
// frameless, above other windows, our panel, shown on every desktop. Escape and losing the keyboard
// hide it; it is kept for the next opening.
#include <QWidget>

namespace quorvel {

class ControlsWindow final : public QWidget {
 public:
  // Takes `content` as its child and follows its size.
  explicit ControlsWindow(QWidget* content);

  QWidget* content() const { return content_; }
  // Below `anchor` (its right edges lined up), or below the pointer when `anchor` is empty, kept on
  // the screen it opens on; then shown and given the keyboard.
  void open(QRect anchor);

  static constexpr int gap = 6;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* content_;
};

}  // namespace quorvel
