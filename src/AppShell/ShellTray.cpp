#include "AppShell/ShellTray.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>

#include "ProductUI/Models/Library/LibraryWindowTexts.h"
#include "ProductUI/Widgets/Panels/ApplicationKeys.h"
#include "ProductUI/Widgets/Texts/ShownText.h"

namespace quorvel {
namespace {

// Beside the icon, below it or above it on a panel at the foot of the screen, as the status items place
// their controls: clear of the icon, so that another click on it closes the menu. A tray that tells no
// place for its icons has the menu at the pointer, which the click left on the icon.
QPoint menuPlace(const QMenu& menu, const QRect& icon) {
  if (icon.isEmpty()) return QCursor::pos();
  const QScreen* screen = QGuiApplication::screenAt(icon.center());
  const int height = menu.sizeHint().height();
  if (screen == nullptr || icon.bottom() + height < screen->availableGeometry().bottom()) {
    return icon.bottomLeft() + QPoint(0, 1);
  }
  return icon.topLeft() - QPoint(0, height);
}

}  // namespace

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
  // A left click opens the menu too, as the status items open theirs on a click. A double click opens
  // and closes it: its second press lands outside the open menu.
  QObject::connect(icon_.get(), &QSystemTrayIcon::activated,
                   [menu = menu_.get(), icon = icon_.get()](QSystemTrayIcon::ActivationReason reason) {
                     if (reason == QSystemTrayIcon::Trigger && !menu->isVisible()) {
                       menu->popup(menuPlace(*menu, icon->geometry()));
                     }
                   });
  icon_->show();
}

ShellTray::~ShellTray() = default;

}  // namespace quorvel
