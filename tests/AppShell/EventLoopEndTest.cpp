// The main loop's end at quit, with a window that keeps itself open on the offscreen platform.
#include "AppShell/EventLoopEnd.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

namespace quorvel {
namespace {

// Its close button asks first and stays open, as the markup editor's does.
class WindowKeptOpen final : public QWidget {
 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST(EventLoopEndTest, TheLoopEndsWhileAWindowKeepsItselfOpen) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int argc = 1;
  char name[] = "AppShellTests";
  char* argv[] = {name, nullptr};
  // The tray's test keeps an application of its own for the whole process.
  QApplication* const existing = qobject_cast<QApplication*>(QCoreApplication::instance());
  std::unique_ptr<QApplication> made = existing == nullptr ? std::make_unique<QApplication>(argc, argv) : nullptr;
  WindowKeptOpen window;
  window.show();
  QTimer::singleShot(0, [] { endEventLoop(); });
  // Only when the end was refused: the loop ends with another code.
  QTimer::singleShot(10'000, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace quorvel
