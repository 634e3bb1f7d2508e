// The tray's menu, which is the application's only menu while no window is open.
#include "AppShell/ShellTray.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace quorvel {
namespace {

QApplication& trayApplication() {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "AppShellTests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}

TEST(ShellTrayTest, HoldsTheCaptureMenuShowLibraryAndQuit) {
  trayApplication();
  int shown = 0;
  int quitted = 0;
  auto* capture = new QMenu(QStringLiteral("Capture"));
  const ShellTray tray("Tray App", capture, {[&] { ++shown; }, [&] { ++quitted; }});

  const QList<QAction*> actions = tray.menu().actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[0]->menu(), capture);
  EXPECT_EQ(capture->parent(), &tray.menu()) << "the tray's menu owns the capture menu";
  EXPECT_EQ(actions[1]->text(), QStringLiteral("Show Library"));
  EXPECT_TRUE(actions[2]->isSeparator());
  EXPECT_EQ(actions[3]->text(), QStringLiteral("Quit Tray App"));
  EXPECT_EQ(actions[3]->shortcut(), QKeySequence(QKeySequence::Quit));

  actions[1]->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(quitted, 0);
  actions[3]->trigger();
  EXPECT_EQ(quitted, 1);
}

}  // namespace
}  // namespace quorvel
