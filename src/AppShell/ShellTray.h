#pragma once
// The application's icon in the tray, which holds its menu while no window is open: the capture menu,
// the Recording menu, Show Library, Settings and Quit. A left or a right click on the icon opens it.
#include <functional>
#include <memory>
#include <string>

class QMenu;
class QSystemTrayIcon;

namespace quorvel {

class ApplicationKeys;

class ShellTray {
 public:
  // The tray's menu takes the capture and Recording menus over; Settings and Quit are the application's
  // own actions, with their keys.
  ShellTray(const std::string& productName, QMenu* captureMenu, QMenu* recordingMenu, std::function<void()> showLibrary,
            const ApplicationKeys& keys);
  ~ShellTray();
  ShellTray(const ShellTray&) = delete;
  ShellTray& operator=(const ShellTray&) = delete;

  QMenu& menu() const { return *menu_; }

 private:
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
};

}  // namespace quorvel
