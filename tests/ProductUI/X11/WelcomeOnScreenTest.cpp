// The welcome window under a real window manager: showing it, first or again, gives it the keyboard, and the manager's
// request to close it (WM_DELETE_WINDOW, as its close button sends) finishes the welcome.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QExposeEvent>
#include <QRegion>
#include <QWindow>

#include <cstdlib>
#include <memory>

#include "../Models/Welcome/WelcomeSample.h"
#include "ProductUI/Widgets/Help/ShellWindow.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"
#include "ProductUI/Widgets/Welcome/OnboardingWindowController.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"

namespace quorvel::testing {
namespace {

// Keeps a window's exposures from reaching it until released, then hands it the exposure it held back.
class ExposureHold final : public QObject {
 public:
  explicit ExposureHold(QWidget& window) : window_(*window.windowHandle()) { window_.installEventFilter(this); }
  ~ExposureHold() override { window_.removeEventFilter(this); }

  void release() {
    window_.removeEventFilter(this);
    QExposeEvent late{QRegion(QRect(QPoint(), window_.size()))};
    QCoreApplication::sendEvent(&window_, &late);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Expose; }

 private:
  QWindow& window_;
};

TEST(WelcomeOnScreen, ShowGivesTheKeyboardAndTheManagersCloseFinishes) {
  PrivateXServer::shared().startWindowManager();
  TestClient manager(PrivateXServer::shared().display());
  const auto focused = [&] {
    const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
        xcb_get_input_focus_reply(manager.xcb(), xcb_get_input_focus(manager.xcb()), nullptr), &std::free);
    return reply != nullptr ? reply->focus : xcb_window_t{XCB_NONE};
  };
  ManualExecutor main;
  WelcomeSample sample(main);
  OnboardingWindowController controller(sample.model, main, CaptureWindowing::live());
  // As at a launch on a loaded machine: another window of ours is brought forward just before the welcome is
  // first shown, the manager maps both only later, and the other window is exposed only once the welcome is
  // up, so its ask for the keyboard comes last.
  QWidget other;
  other.resize(900, 660);
  PrivateXServer::shared().pauseWindowManager();
  other.show();
  other.raise();
  giveKeyboard(other);
  ExposureHold hold(other);
  ASSERT_TRUE(controller.showAtFirstLaunch());
  PrivateXServer::shared().resumeWindowManager();
  ShellWindow& window = *controller.window();
  const auto id = static_cast<xcb_window_t>(window.winId());
  ASSERT_TRUE(waitOnScreen([&] { return window.windowHandle()->isExposed() && other.windowHandle()->isExposed(); }));
  ASSERT_TRUE(waitOnScreen([&] { return focused() == id; }));
  hold.release();
  ASSERT_TRUE(managerCaughtUp());
  EXPECT_EQ(focused(), id) << "the other window took the keyboard once it was exposed";
  // Shown again while another window has the keyboard: it comes back to the welcome.
  giveKeyboard(other);
  ASSERT_TRUE(waitOnScreen([&] { return focused() == static_cast<xcb_window_t>(other.winId()); }));
  controller.show();
  EXPECT_TRUE(waitOnScreen([&] { return focused() == id; }));

  const xcb_client_message_event_t close =
      testing::clientMessage(id, manager.atom("WM_PROTOCOLS"), {manager.atom("WM_DELETE_WINDOW"), XCB_CURRENT_TIME});
  xcb_send_event(manager.xcb(), false, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&close));
  manager.sync();
  EXPECT_TRUE(waitOnScreen([&] { return !window.isVisible(); }));
  EXPECT_FALSE(controller.isShown());
  EXPECT_EQ(sample.store->value("shell.welcomeSeen"), SettingsValue(true));
  EXPECT_FALSE(controller.showAtFirstLaunch());
  main.runUntilIdle();
}

}  // namespace
}  // namespace quorvel::testing
