// The main loop's end at quit, with a window that keeps itself open on the offscreen platform.
#include "AppShell/EventLoopEnd.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include "OffscreenApplication.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

// Its close button asks first and stays open, as the markup editor's does.
class WindowKeptOpen final : public QWidget {
 protected:
  void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST(EventLoopEndTest, TheLoopEndsWhileAWindowKeepsItselfOpen) {
  testing::offscreenApplication();
  WindowKeptOpen window;
  window.show();
  QTimer::singleShot(0, [] { endEventLoop(); });
  // Only when the end was refused: the loop ends with another code, at a bound only a hang reaches.
  QTimer::singleShot(testing::patienceMs, [] { QCoreApplication::exit(1); });
  EXPECT_EQ(QCoreApplication::exec(), 0) << "the loop did not end";
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace quorvel
