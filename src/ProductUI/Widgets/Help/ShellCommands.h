#pragma once
// The application's own Help, Show Welcome Again and About commands, titled with the product's name,
// for the windows' Help menus and the tray's menu. Help answers F1 (the desktop's help key) wherever the
// application has a window in front; the other two have no key. A command without an action is shown
// disabled.
#include <functional>
#include <string>

class QAction;
class QObject;

namespace quorvel {

class ShellCommands final {
 public:
  struct Actions {
    std::function<void()> showAbout;
    std::function<void()> showHelp;
    std::function<void()> showWelcome;
  };

  // The actions belong to `parent`.
  ShellCommands(const std::string& productName, Actions actions, QObject* parent);

  QAction* about() const { return about_; }
  QAction* help() const { return help_; }
  QAction* welcome() const { return welcome_; }

 private:
  QAction* about_;
  QAction* help_;
  QAction* welcome_;
};

}  // namespace quorvel
