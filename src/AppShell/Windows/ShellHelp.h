#pragma once
// The help as the running application reaches it: the Help, Show Welcome Again and About commands (one
// set, shared by the windows' Help menus and the tray's menu, so that F1 has one owner), the Help menu's
// searcher over the pages' fixed texts, the help window with its model, made at the first Help, and the
// About panel. Main thread only.
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ProductUI/Models/Help/HelpModel.h"
#include "ProductUI/Models/Settings/AppVersion.h"
#include "ProductUI/Widgets/Help/ShellCommands.h"
#include "QuorvelCore/Concurrency/Executor.h"

class QAction;
class QMenu;
class QWidget;

namespace quorvel {

class AboutPanel;
class HelpMenuSearcher;
class HelpWindowController;

class ShellHelp final {
 public:
  // Makes the help window's model, at the first Help.
  using MakeModel = std::function<std::shared_ptr<HelpModel>()>;

  // Without `showWelcome`, Show Welcome Again is disabled.
  ShellHelp(Executor& mainExecutor, std::string productName, AppVersion version, MakeModel makeModel,
            std::function<void()> showWelcome);
  ~ShellHelp();
  ShellHelp(const ShellHelp&) = delete;
  ShellHelp& operator=(const ShellHelp&) = delete;

  void showHelp();
  void showHelp(HelpTopic topic);
  void showAbout();

  // The search field, the topics found, Help, Show Welcome Again and About.
  QMenu* makeHelpMenu(QWidget* parent);
  // Help and About, before the menu's last separator.
  void addTrayItems(QMenu& tray);
  // Help, with its key.
  QAction* helpCommand() const { return commands_.help(); }

 private:
  HelpWindowController& window();

  Executor& main_;
  const std::string productName_;
  const AppVersion version_;
  MakeModel makeModel_;
  QObject commandsOwner_;
  ShellCommands commands_;
  std::shared_ptr<HelpMenuSearcher> searcher_;
  std::shared_ptr<HelpWindowController> window_;
  std::unique_ptr<AboutPanel> about_;
};

}  // namespace quorvel
