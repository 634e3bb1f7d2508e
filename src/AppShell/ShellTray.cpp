#include "AppShell/ShellTray.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "ProductUI/Models/Texts/LibraryWindowTexts.h"
#include "ProductUI/Models/Texts/ShellTexts.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

ShellTray::ShellTray(const std::string& productName, QMenu* captureMenu, QMenu* recordingMenu, Commands commands)
    : menu_(std::make_unique<QMenu>()) {
  for (QMenu* submenu : {captureMenu, recordingMenu}) {
    submenu->setParent(menu_.get(), submenu->windowFlags());
    menu_->addMenu(submenu);
  }
  QObject::connect(menu_->addAction(shown(L10n::Library::showLibrary())), &QAction::triggered,
                   [run = std::move(commands.showLibrary)] { run(); });
  addSettingsItem(*menu_, std::move(commands.showSettings));
  menu_->addSeparator();
  QAction* quit = menu_->addAction(shown(L10n::Shell::quitTitle(productName)));
  quit->setShortcut(QKeySequence::Quit);
  QObject::connect(quit, &QAction::triggered, [run = std::move(commands.quit)] { run(); });
  icon_ = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
  icon_->setToolTip(QString::fromStdString(productName));
  icon_->setContextMenu(menu_.get());
  icon_->show();
}

ShellTray::~ShellTray() = default;

QAction* ShellTray::addSettingsItem(QMenu& menu, std::function<void()> showSettings) {
  QAction* settings = menu.addAction(shown(L10n::Shell::settingsTitle()));
  // The desktops' standard key for preferences differs or is missing; Ctrl+Comma is the usual one.
  settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
  QObject::connect(settings, &QAction::triggered, [run = std::move(showSettings)] { run(); });
  return settings;
}

}  // namespace quorvel
