// The tray's icon in a system tray on a display of the test's own: a left click opens the tray's menu
// beside the icon and another closes it; a right click opens it too.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <cstdint>
#include <memory>
#include <vector>

#include "AppShell/ShellTray.h"
#include "ProductUI/Widgets/Panels/ApplicationKeys.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/TrayHost.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/X11/XTestInput.h"

namespace quorvel::testing {
namespace {

constexpr std::uint8_t leftButton = 1;
constexpr std::uint8_t rightButton = 3;
constexpr std::uint8_t escapeKeycode = 9;

// Counts the presses Qt hands to our windows, the icon's or the open menu's: once a window has handled
// one, whatever it set off has run.
class PressCount final : public QObject {
 public:
  PressCount() { qApp->installEventFilter(this); }
  ~PressCount() override { qApp->removeEventFilter(this); }
  int presses() const { return presses_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && watched->isWindowType()) ++presses_;
    return false;
  }

 private:
  int presses_ = 0;
};

class ShellTrayOnScreenTest : public ::testing::Test {
 protected:
  // The tray shows the application's icon; without one Qt shows none.
  ShellTrayOnScreenTest() {
    QPixmap picture(22, 22);
    picture.fill(Qt::darkCyan);
    QApplication::setWindowIcon(QIcon(picture));
    shell = std::make_unique<ShellTray>(
        "Tray App", new QMenu(QStringLiteral("Capture")), new QMenu(QStringLiteral("Recording")), [] {}, keys);
  }

  // Clicks where a person would, and returns once Qt has handed the press on.
  void clickIcon(std::uint8_t button) {
    const QPoint centre = icon.center();
    const int before = count.presses();
    click(client, centre.x(), centre.y(), button);
    ASSERT_TRUE(waitOnScreen([&] { return count.presses() > before; }));
  }

  TestClient client{PrivateXServer::shared().display()};
  // At the top right, where a panel keeps its tray.
  TrayHost tray{client, {1180, 0, 100, 24}};
  const ApplicationKeys keys{"Tray App", {[] {}, [] {}}};
  std::unique_ptr<ShellTray> shell;
  QRect icon;
  PressCount count;
};

TEST_F(ShellTrayOnScreenTest, ALeftClickOpensTheMenuBesideTheIconAnotherClosesItAndARightClickOpensItToo) {
  ASSERT_TRUE(waitOnScreen([&] {
    const std::vector<xcb_window_t>& docked = tray.serve();
    if (docked.empty() || !client.isViewable(docked.front())) return false;
    const PixelRect place = tray.place(docked.front());
    icon = QRect(static_cast<int>(place.x), static_cast<int>(place.y), static_cast<int>(place.width),
                 static_cast<int>(place.height));
    return true;
  })) << "the icon never showed in the tray";
  const QMenu& menu = shell->menu();

  clickIcon(leftButton);
  ASSERT_TRUE(menu.isVisible()) << "a left click left the menu shut";
  ASSERT_TRUE(waitOnScreen([&] { return client.isViewable(static_cast<xcb_window_t>(menu.winId())); }));
  EXPECT_EQ(menu.geometry().top(), icon.bottom() + 1) << "the menu hangs below the icon";
  EXPECT_FALSE(menu.geometry().intersects(icon)) << "the menu covers the icon";
  EXPECT_TRUE(menu.geometry().adjusted(-1, 0, 1, 0).intersects(icon.translated(0, icon.height())))
      << "the menu opened away from the icon";
  clickIcon(leftButton);
  EXPECT_FALSE(menu.isVisible()) << "another click on the icon left the menu open";

  clickIcon(rightButton);
  ASSERT_TRUE(menu.isVisible()) << "a right click left the menu shut";
  tapKey(client, escapeKeycode);
  EXPECT_TRUE(waitOnScreen([&] { return !menu.isVisible(); }));
}

}  // namespace
}  // namespace quorvel::testing
