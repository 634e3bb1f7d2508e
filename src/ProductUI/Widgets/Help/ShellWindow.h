#pragma once
// The top-level window of the help and welcome windows. It reads a few keys as window keys (Escape,
// Return and keypad Enter, the arrows, Ctrl+F) and offers them to its content before any of its widgets
// sees them, a focused search field included. A held Escape, Return or Ctrl+F counts once; a held arrow
// counts at every repeat. A key the handler declines, or any key while there is no handler, takes Qt's
// usual way. The window is made once and only ordered in and out: its close button asks its owner,
// while the application's own closing of its windows as it quits closes it.
#include <QWidget>

#include <functional>

#include "ProductUI/Models/Help/ShellWindowKey.h"

class QCloseEvent;
class QKeyEvent;

namespace quorvel {

class ShellWindow final : public QWidget {
 public:
  ShellWindow();

  // Answers whether the key was used.
  std::function<bool(ShellWindowKey)> onKey;
  // The close button; without it the button closes the window.
  std::function<void()> onCloseRequest;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool offer(const QKeyEvent& event) const;
};

}  // namespace quorvel
