#pragma once
// The help as the running application reaches it, made at its first use: the Help commands, the Help
// menu's search and the help window, whose pages read the shortcuts and folders in force at each look,
// and whose Show Welcome Again opens the welcome window. Main thread only.
#include <memory>

#include "ProductUI/Models/Help/HelpModel.h"

namespace quorvel {

class ShellHelp;
class ShellServices;
class WelcomeWindow;

class HelpWindow {
 public:
  HelpWindow(ShellServices& services, HelpModel::ReadShortcuts shortcuts, HelpModel::ReadFolders folders,
             WelcomeWindow& welcome);
  ~HelpWindow();
  HelpWindow(const HelpWindow&) = delete;
  HelpWindow& operator=(const HelpWindow&) = delete;

  ShellHelp& get();
  void close();

 private:
  ShellServices& services_;
  HelpModel::ReadShortcuts shortcuts_;
  HelpModel::ReadFolders folders_;
  WelcomeWindow& welcome_;
  std::unique_ptr<ShellHelp> help_;
};

}  // namespace quorvel
