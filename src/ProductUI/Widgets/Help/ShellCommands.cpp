/*
 * Builds the three commands through one helper, which decides from each callback whether its
 * command is enabled, then gives the help command alone a key. The actions are children of
 * `parent`, so the pointers kept here last no longer than it does.
 */
#include "ProductUI/Widgets/Help/ShellCommands.h"

#include <QAction>
#include <QKeySequence>

#include <utility>

#include "ProductUI/Models/Settings/ShellTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

QAction* makeShellCommand(const LocalizedText& title, std::function<void()> action, QObject* parent) {
  auto* command = new QAction(shown(title), parent);
  // Has to come before the connection below, which moves `action` away and leaves nothing reliable
  // to test.
  command->setEnabled(static_cast<bool>(action));
  QObject::connect(command, &QAction::triggered, parent, [action = std::move(action)] {
    if (action) action();
  });
  return command;
}

}  // namespace

ShellCommands::ShellCommands(const std::string& productName, Actions actions, QObject* parent)
    : about_(makeShellCommand(L10n::Shell::aboutTitle(productName), std::move(actions.showAbout), parent)),
      help_(makeShellCommand(L10n::Shell::helpTitle(productName), std::move(actions.showHelp), parent)),
      welcome_(makeShellCommand(L10n::Shell::showWelcomeAgain(), std::move(actions.showWelcome), parent)) {
  help_->setShortcut(QKeySequence::HelpContents);
  help_->setShortcutContext(Qt::ApplicationShortcut);
}

}  // namespace quorvel
