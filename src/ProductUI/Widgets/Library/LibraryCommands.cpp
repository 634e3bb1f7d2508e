/*
 * Puts the commands into the bar's menus and asks the sources afresh whenever a command runs or
 * its state is refreshed, so no published value is kept here. The states are refreshed at
 * construction and as the File or Edit menu opens. A shortcut opens no menu and a disabled action
 * ignores its key, so refresh() also has to be called when the published values change.
 */
#include "ProductUI/Widgets/Library/LibraryCommands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ProductUI/Models/Library/LibraryAction.h"
#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Widgets/Library/LibraryWindowOpener.h"

namespace quorvel {

namespace {

QString commandTitle(const LocalizedText& text) { return QString::fromStdString(text.resolved()); }

// The menu of the bar with this title, made when missing.
QMenu& barMenu(QMenuBar& menuBar, const QString& title) {
  // The titles are compared with their mnemonic mark, so a menu titled "File" does not match
  // "&File" and a second one would be added.
  for (QAction* action : menuBar.actions()) {
    if (action->menu() && action->text() == title) return *action->menu();
  }
  return *menuBar.addMenu(title);
}

}  // namespace

LibraryCommands::LibraryCommands(QMenuBar& menuBar, Sources sources) : QObject(&menuBar), sources_(std::move(sources)) {
  QMenu& file = barMenu(menuBar, tr("&File"));
  for (const LibraryAction action : libraryMenuCommands) {
    QAction* command = file.addAction(commandTitle(L10n::Library::action(action)));
    // Each command in `libraryMenuCommands` needs a menu key, a lower-case letter, as it is
    // dereferenced unchecked: 'e' - 'a' + 'A' gives 'E', hence Ctrl+Shift+E.
    const char key = static_cast<char>(*menuKey(action) - 'a' + 'A');
    command->setShortcut(QKeySequence(QString("Ctrl+Shift+") + QChar(key)));
    connect(command, &QAction::triggered, this, [this, action] {
      // The value may have been withdrawn since the last refresh, so it is fetched again here and
      // the command does nothing without it.
      if (const std::optional<LibraryMenuActions> actions = sources_.actions()) actions->perform(action);
    });
    // Kept in the order of `libraryMenuCommands`, since refresh() pairs the two by index.
    itemCommands_.push_back(command);
  }
  QMenu& edit = barMenu(menuBar, tr("&Edit"));
  find_ = edit.addAction(commandTitle(L10n::Library::find()));
  find_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(find_, &QAction::triggered, this, [this] {
    if (const std::optional<LibraryFindAction> find = sources_.find(); find && find->run) find->run();
  });
  QMenu& window = barMenu(menuBar, tr("&Window"));
  showLibrary_ = window.addAction(commandTitle(L10n::Library::showLibrary()));
  showLibrary_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  showLibrary_->setShortcutContext(Qt::ApplicationShortcut);
  connect(showLibrary_, &QAction::triggered, this, [] { LibraryWindowOpener::open(); });
  // The Window menu is left out because refresh() does not touch Show Library, which stays
  // enabled.
  for (QMenu* menu : {&file, &edit}) connect(menu, &QMenu::aboutToShow, this, [this] { refresh(); });
  refresh();
}

void LibraryCommands::refresh() {
  find_->setEnabled(sources_.find().has_value());
  const std::optional<LibraryMenuActions> actions = sources_.actions();
  for (std::size_t index = 0; index < itemCommands_.size(); ++index) {
    itemCommands_[index]->setEnabled(actions && actions->isEnabled(libraryMenuCommands[index]));
  }
}

}  // namespace quorvel
