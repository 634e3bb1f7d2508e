/*
 * Serves help through one set of commands, one searcher and two windows made on demand. Help menus
 * and the tray reuse the same commands, and a topic chosen through the searcher comes back to
 * showHelp(topic), which opens the help window on it. The commands and the searcher call back into
 * this object, so it must outlive their use.
 */
#include "AppShell/Windows/ShellHelp.h"

#include <QMenu>

#include <utility>

#include "CaptureBar/Series/SeriesTerms.h"
#include "ProductUI/Models/Help/HelpMenuSearcher.h"
#include "ProductUI/Widgets/CaptureBar/CaptureWindowing.h"
#include "ProductUI/Widgets/Help/AboutPanel.h"
#include "ProductUI/Widgets/Help/HelpMenu.h"
#include "ProductUI/Widgets/Help/HelpWindowController.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"

namespace quorvel {
namespace {

// What the Help menu searches: the pages' fixed texts, in the language of the launch.
HelpFacts helpMenuFacts(const std::string& productName) {
  HelpFacts facts;
  facts.productName = productName;
  facts.seriesHours = SeriesTerms::longestHours;
  return facts;
}

}  // namespace

// Members are initialised in declaration order: productName_ comes before the commands and the
// searcher that read it, as the parameter has been moved from by then, and commandsOwner_ comes
// before the commands that take its address.
ShellHelp::ShellHelp(Executor& mainExecutor, std::string productName, AppVersion version, MakeModel makeModel,
                     std::function<void()> showWelcome)
    : main_(mainExecutor),
      productName_(std::move(productName)),
      version_(std::move(version)),
      makeModel_(std::move(makeModel)),
      commands_(productName_,
                {.showAbout = [this] { showAbout(); },
                 .showHelp = [this] { showHelp(); },
                 .showWelcome = std::move(showWelcome)},
                &commandsOwner_),
      searcher_(std::make_shared<HelpMenuSearcher>(main_, HelpSearch::index(helpMenuFacts(productName_)),
                                                   [this](HelpTopic topic) { showHelp(topic); })) {}

ShellHelp::~ShellHelp() = default;

HelpWindowController& ShellHelp::window() {
  if (!window_) {
    window_ = HelpWindowController::make(makeModel_(), CaptureWindowing::live());
  }
  return *window_;
}

void ShellHelp::showHelp() { window().show(); }

void ShellHelp::showHelp(HelpTopic topic) { window().show(topic); }

void ShellHelp::showAbout() {
  if (!about_) about_ = std::make_unique<AboutPanel>(productName_, version_);
  bringForward(*about_);
}

QMenu* ShellHelp::makeHelpMenu(QWidget* parent) {
  return new HelpMenu(QObject::tr("&Help"), searcher_, commands_, parent);
}

void ShellHelp::addTrayItems(QMenu& tray) {
  // Ends on the last separator, or stays null without one, in which case insertAction() appends.
  // For A, separator, B, separator, C the result is A, separator, B, Help, About, separator, C.
  QAction* before = nullptr;
  for (QAction* action : tray.actions()) {
    if (action->isSeparator()) before = action;
  }
  tray.insertAction(before, commands_.help());
  tray.insertAction(before, commands_.about());
}

}  // namespace quorvel
