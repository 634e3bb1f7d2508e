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

TEST(ShellTrayTest, HoldsTheCaptureAndRecordingMenusShowLibraryAndQuit) {
  trayApplication();
  int shown = 0;
  int quitted = 0;
  auto* capture = new QMenu(QStringLiteral("Capture"));
  auto* recording = new QMenu(QStringLiteral("Recording"));
  const ShellTray tray("Tray App", capture, recording, {[&] { ++shown; }, [&] { ++quitted; }});

  const QList<QAction*> actions = tray.menu().actions();
  ASSERT_EQ(actions.size(), 5);
  EXPECT_EQ(actions[0]->menu(), capture);
  EXPECT_EQ(capture->parent(), &tray.menu()) << "the tray's menu owns the capture menu";
  EXPECT_EQ(actions[1]->menu(), recording);
  EXPECT_EQ(recording->parent(), &tray.menu());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Show Library"));
  EXPECT_TRUE(actions[3]->isSeparator());
  EXPECT_EQ(actions[4]->text(), QStringLiteral("Quit Tray App"));
  EXPECT_EQ(actions[4]->shortcut(), QKeySequence(QKeySequence::Quit));

  actions[2]->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(quitted, 0);
  actions[4]->trigger();
  EXPECT_EQ(quitted, 1);
}

}  // namespace
}  // namespace quorvel
