#pragma once
// The application's icon in the tray, which holds its menu while no window is open: the capture menu,
// the Recording menu, Show Library, Settings and Quit.
#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace quorvel {

class ShellTray {
 public:
  struct Commands {
    std::function<void()> showLibrary;
    std::function<void()> showSettings;
    std::function<void()> quit;
  };

  // The Settings item with its shortcut, the same in the tray's menu and the windows' bars.
  static QAction* addSettingsItem(QMenu& menu, std::function<void()> showSettings);

  // The tray's menu takes the capture and Recording menus over.
  ShellTray(const std::string& productName, QMenu* captureMenu, QMenu* recordingMenu, Commands commands);
  ~ShellTray();
  ShellTray(const ShellTray&) = delete;
  ShellTray& operator=(const ShellTray&) = delete;

  QMenu& menu() const { return *menu_; }

 private:
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace quorvel
