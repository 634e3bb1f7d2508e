#include "AppShell/ShellTray.h"

#include <QApplication>
#include <QMenu>
#include <QSystemTrayIcon>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Widgets/Panels/ApplicationKeys.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {

ShellTray::ShellTray(const std::string& productName, QMenu* captureMenu, QMenu* recordingMenu,
                     std::function<void()> showLibrary, const ApplicationKeys& keys)
    : menu_(std::make_unique<QMenu>()) {
  for (QMenu* submenu : {captureMenu, recordingMenu}) {
    submenu->setParent(menu_.get(), submenu->windowFlags());
    menu_->addMenu(submenu);
  }
  QObject::connect(menu_->addAction(shown(L10n::Library::showLibrary())), &QAction::triggered,
                   [run = std::move(showLibrary)] { run(); });
  menu_->addAction(keys.settings());
  menu_->addSeparator();
  menu_->addAction(keys.quit());
  icon_ = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
  icon_->setToolTip(QString::fromStdString(productName));
  icon_->setContextMenu(menu_.get());
  icon_->show();
}

ShellTray::~ShellTray() = default;

}  // namespace quorvel
