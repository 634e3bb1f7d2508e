#pragma once
// The application's keys, the same in every window of ours: Settings (Ctrl+Comma), Quit (Ctrl+Q) and Close
// Window (Ctrl+W), and the actions made elsewhere that it is given (Help on F1, Show Library on Ctrl+0).
// Each key has one action, which the menus that show it and the windows share, so that no two actions
// claim a key. A window of ours is a framed top-level window that is not modal; it is given the actions
// as it shows. Frameless panels and modal dialogs keep their own keys. Main thread only.
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace quorvel {

// Asks the window to close as its close button does, so that a window whose owner decides about closing
// asks it.
void closeAsItsCloseButtonDoes(QWidget& window);

class ApplicationKeys final : public QObject {
 public:
  struct Commands {
    std::function<void()> showSettings;
    std::function<void()> quit;
  };

  // Also gives the actions to the windows already on screen.
  explicit ApplicationKeys(const std::string& productName, Commands commands);
  ~ApplicationKeys() override;

  QAction* settings() const { return settings_; }
  QAction* quit() const { return quit_; }
  // Closes the active window as its close button does.
  QAction* closeWindow() const { return closeWindow_; }

  // Gives every window of ours an action whose owner is another; it keeps its own shortcut context.
  void share(QAction* action);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void giveTo(QWidget& window) const;

  QAction* settings_;
  QAction* quit_;
  QAction* closeWindow_;
  std::vector<QPointer<QAction>> actions_;
};

}  // namespace quorvel
