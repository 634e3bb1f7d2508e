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
  // Another test of the process may have made the application already.
  static QApplication* application = QCoreApplication::instance() != nullptr
                                         ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                         : new QApplication(argc, argv);
  return *application;
}

TEST(ShellTrayTest, HoldsTheCaptureAndRecordingMenusShowLibrarySettingsAndQuit) {
  trayApplication();
  int shown = 0;
  int settings = 0;
  int quitted = 0;
  auto* capture = new QMenu(QStringLiteral("Capture"));
  auto* recording = new QMenu(QStringLiteral("Recording"));
  const ShellTray tray("Tray App", capture, recording, {[&] { ++shown; }, [&] { ++settings; }, [&] { ++quitted; }});

  const QList<QAction*> actions = tray.menu().actions();
  ASSERT_EQ(actions.size(), 6);
  EXPECT_EQ(actions[0]->menu(), capture);
  EXPECT_EQ(capture->parent(), &tray.menu()) << "the tray's menu owns the capture menu";
  EXPECT_EQ(actions[1]->menu(), recording);
  EXPECT_EQ(recording->parent(), &tray.menu());
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Show Library"));
  EXPECT_EQ(actions[3]->text(), QStringLiteral("Settings…"));
  EXPECT_EQ(actions[3]->shortcut(), QKeySequence(QStringLiteral("Ctrl+,")));
  EXPECT_TRUE(actions[4]->isSeparator());
  EXPECT_EQ(actions[5]->text(), QStringLiteral("Quit Tray App"));
  EXPECT_EQ(actions[5]->shortcut(), QKeySequence(QKeySequence::Quit));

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
