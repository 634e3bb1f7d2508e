// The welcome window under a real window manager: showing it, first or again, gives it the keyboard, and the manager's
// request to close it (WM_DELETE_WINDOW, as its close button sends) finishes the welcome.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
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
  // As at a launch: another window of ours asks to be active just before the welcome is first shown.
  QWidget other;
  other.resize(900, 660);
  other.show();
  other.raise();
  other.activateWindow();
  ASSERT_TRUE(controller.showAtFirstLaunch());
  ShellWindow& window = *controller.window();
  const auto id = static_cast<xcb_window_t>(window.winId());
  EXPECT_TRUE(waitOnScreen([&] { return focused() == id; }));
  EXPECT_TRUE(waitOnScreen([&] { return other.windowHandle()->isExposed(); }));
  EXPECT_EQ(focused(), id) << "the other window took the keyboard once it was mapped";
  // Shown again while another window has the keyboard: it comes back to the welcome.
  givePanelKeyboard(other);
  ASSERT_TRUE(waitOnScreen([&] { return focused() == static_cast<xcb_window_t>(other.winId()); }));
  controller.show();
  EXPECT_TRUE(waitOnScreen([&] { return focused() == id; }));

  xcb_client_message_event_t close{};
  close.response_type = XCB_CLIENT_MESSAGE;
  close.format = 32;
  close.window = id;
  close.type = manager.atom("WM_PROTOCOLS");
  close.data.data32[0] = manager.atom("WM_DELETE_WINDOW");
  close.data.data32[1] = XCB_CURRENT_TIME;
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
