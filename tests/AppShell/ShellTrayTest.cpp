// The tray's menu, which is the application's only menu while no window is open.
#include "AppShell/ShellTray.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "OffscreenApplication.h"
#include "ProductUI/Widgets/Panels/ApplicationKeys.h"

namespace quorvel {
namespace {

// Builds the tray on the offscreen application, which must exist before any widget is made, then
// checks the menu's entries by position and triggers the plain actions. Each action reaches its
// own callback, and the counters show that no other one ran.
TEST(ShellTrayTest, HoldsTheCaptureAndRecordingMenusShowLibraryAndTheApplicationsSettingsAndQuit) {
  testing::offscreenApplication();
  int shown = 0;
  int settings = 0;
  int quitted = 0;
  // Made without a parent and never deleted here, because the tray's menu becomes the owner of
  // both menus.
  auto* capture = new QMenu(QStringLiteral("Capture"));
  auto* recording = new QMenu(QStringLiteral("Recording"));
  // Declared before the tray, so the shared actions outlive the menu that shows them.
  const ApplicationKeys keys("Tray App", {[&] { ++settings; }, [&] { ++quitted; }});
  const ShellTray tray(
      "Tray App", capture, recording, [&] { ++shown; }, keys);

  const QList<QAction*> actions = tray.menu().actions();
  // Ends the test on a wrong count, since the lines below index the list.
  ASSERT_EQ(actions.size(), 6);
  EXPECT_EQ(actions[0]->menu(), capture);
  EXPECT_EQ(capture->parent(), &tray.menu()) << "the tray's menu owns the capture menu";
  EXPECT_EQ(actions[1]->menu(), recording);
  EXPECT_EQ(recording->parent(), &tray.menu());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Show Library"));
  EXPECT_EQ(actions[3], keys.settings()) << "one action for the key, in the menus and the windows";
  EXPECT_EQ(actions[3]->text(), QStringLiteral("Settings…"));
  EXPECT_EQ(actions[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
  EXPECT_TRUE(actions[4]->isSeparator());
  EXPECT_EQ(actions[5], keys.quit());
  EXPECT_EQ(actions[5]->text(), QStringLiteral("Quit Tray App"));
  EXPECT_EQ(actions[5]->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));

  actions[2]->trigger();
  EXPECT_EQ(shown, 1);
  actions[3]->trigger();
  EXPECT_EQ(settings, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(quitted, 0);
  actions[5]->trigger();
  EXPECT_EQ(quitted, 1);
  EXPECT_EQ(settings, 1);
}

}  // namespace
}  // namespace quorvel
