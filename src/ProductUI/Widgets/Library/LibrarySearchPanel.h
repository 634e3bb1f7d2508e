#pragma once
// The floating search panel's window: frameless, above other windows, left out of task bars and
// pagers and shown on every desktop. Escape that nothing inside used, and losing the keyboard to
// another window, both ask to cancel.
#include <functional>

#include <QWidget>

namespace quorvel {

class LibrarySearchPanel final : public QWidget {
 public:
  LibrarySearchPanel();

  std::function<void()> onCancel;
  std::function<void()> onResignKey;

  // Rounds the window's shape to the card's, for displays without a compositor.
  void shapeLike(double cornerRadius);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
};

}  // namespace quorvel
