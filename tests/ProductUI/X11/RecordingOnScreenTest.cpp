// The recording's notice panel on a real X server: which notices take the keyboard from another
// client's window, and the first click on a panel that does not have it; and the controls under the
// recording's chip while a window manager is still taking the chip in.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QTest>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "ProductUI/Models/Doubles/FakeRecordingControls.h"
#include "ProductUI/Presentation/ControlsPopover.h"
#include "ProductUI/Presentation/ControlsWindow.h"
#include "ProductUI/Presentation/NoticePanelWindow.h"
#include "ProductUI/Presentation/RecordingControlsView.h"
#include "ProductUI/Presentation/RecordingNoticePanel.h"
#include "ProductUI/Presentation/RecordingNoticeView.h"
#include "ProductUI/Presentation/RecordingStatusItem.h"
#include "ProductUI/Presentation/StatusChip.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/XTestInput.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/Eventually.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

xcb_window_t recordingFocus(testing::TestClient& client) {
  const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
      xcb_get_input_focus_reply(client.xcb(), xcb_get_input_focus(client.xcb()), nullptr), &std::free);
  return reply != nullptr ? reply->focus : xcb_window_t{XCB_NONE};
}

class RecordingNoticeOnScreenTest : public ::testing::Test {
 protected:
  RecordingNoticeOnScreenTest() {
    other = client.create({{100, 100, 300, 200}, 0x993366});
    xcb_set_input_focus(client.xcb(), XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
    client.sync();
  }

  void show(RecordingState state) {
    controls->setState(state);
    panel.show(RecordingNotice::from(state, std::nullopt));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window(), testing::patienceMs));
  }

  testing::TestClient client{testing::PrivateXServer::shared().display()};
  xcb_window_t other = 0;
  ManualExecutor main;
  std::shared_ptr<FakeRecordingControls> controls = std::make_shared<FakeRecordingControls>();
  RecordingNoticePanel panel{main, controls, "Quorvel", NoticePanel::Presenting::onScreen()};
};

TEST_F(RecordingNoticeOnScreenTest, AnEndLeavesTheKeysWhereTheyAreAQuestionTakesThem) {
  show(RecordingState::failed(RecordingFailure::captureEnded, std::nullopt));
  testing::serverCaughtUp();
  EXPECT_EQ(recordingFocus(client), other);
  EXPECT_TRUE(panelIsMarked(*panel.window()));
  show(FakeRecordingControls::consentReminder());
  EXPECT_TRUE(testing::waitOnScreen(
      [&] { return recordingFocus(client) == static_cast<xcb_window_t>(panel.window()->winId()); }));
}

TEST_F(RecordingNoticeOnScreenTest, TheFirstClickOnAnUnfocusedOKDismissesTheNotice) {
  show(RecordingState::refusedForFullDisk());
  testing::serverCaughtUp();
  ASSERT_EQ(recordingFocus(client), other);
  StyledButton* ok = panel.view()->buttons().back();
  const QPoint centre = ok->mapToGlobal(ok->rect().center());
  testing::click(client, centre.x(), centre.y());
  EXPECT_TRUE(testing::waitOnScreen([&] {
    main.runUntilIdle();
    return controls->state() == RecordingState::idle();
  }));
  EXPECT_EQ(controls->calls(), std::vector{FakeRecordingControls::Call::dismiss});
}

// A window manager caught halfway through taking a window in, as a busy one is for a while: it puts each
// window it is asked to map into a frame of its own, maps both, and leaves the frame where and as it made
// it, 1 x 1 at the screen's top-left corner. What it is asked to move of a window it has not taken in, it
// moves as asked.
class HalfwayManager {
 public:
  explicit HalfwayManager(testing::TestClient& client) : client_(client) {
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_generic_error_t* error = xcb_request_check(
        client_.xcb(), xcb_change_window_attributes_checked(client_.xcb(), client_.root(), XCB_CW_EVENT_MASK, &mask));
    holdsScreen_ = error == nullptr;
    std::free(error);
  }

  bool holdsScreen() const { return holdsScreen_; }
  const std::vector<xcb_window_t>& framed() const { return framed_; }

  // Handles what has been asked of it so far.
  void serve() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(client_.xcb())) {
      switch (event->response_type & 0x7F) {
        case XCB_MAP_REQUEST:
          frame(reinterpret_cast<xcb_map_request_event_t*>(event)->window);
          break;
        case XCB_CONFIGURE_REQUEST:
          client_.grant(*reinterpret_cast<xcb_configure_request_event_t*>(event));
          break;
        default:
          break;
      }
      std::free(event);
    }
    xcb_flush(client_.xcb());
  }

 private:
  void frame(xcb_window_t window) {
    const xcb_window_t frame = xcb_generate_id(client_.xcb());
    const std::uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_create_window(client_.xcb(), XCB_COPY_FROM_PARENT, frame, client_.root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &redirect);
    // Kept in the save-set, the window goes back to the root when this manager's connection ends.
    xcb_change_save_set(client_.xcb(), XCB_SET_MODE_INSERT, window);
    xcb_reparent_window(client_.xcb(), window, frame, 0, 0);
    xcb_map_window(client_.xcb(), window);
    xcb_map_window(client_.xcb(), frame);
    framed_.push_back(window);
  }

  testing::TestClient& client_;
  bool holdsScreen_ = false;
  std::vector<xcb_window_t> framed_;
};

// Makes the chip, as where no tray runs.
class ChipHost final : public StatusItemHost {
 public:
  std::unique_ptr<StatusItem> makeItem(std::function<void()> activated, QMenu* menu) override {
    return std::make_unique<StatusChip>(std::move(activated), menu);
  }
};

TEST(RecordingControlsOnScreenTest, TheControlsOpenUnderTheChipWhileAManagerIsStillTakingItIn) {
  testing::TestClient managing(testing::PrivateXServer::shared().display());
  HalfwayManager manager(managing);
  if (!manager.holdsScreen()) GTEST_SKIP() << "another window manager holds this process's screen";
  ManualExecutor main;
  auto controls = std::make_shared<FakeRecordingControls>();
  controls->setState(FakeRecordingControls::recording());
  auto popover =
      std::make_unique<ControlsPopover>([&main, controls] { return new RecordingControlsView(main, controls); });
  ControlsPopover& shown = *popover;
  RecordingStatusItem item(std::move(popover), std::nullopt, std::make_shared<ChipHost>(), nullptr);
  item.show(RecordingIndicator::from(controls->state()));
  auto* chip = dynamic_cast<StatusChip*>(item.item());
  ASSERT_NE(chip, nullptr);
  const auto chipWindow = static_cast<xcb_window_t>(chip->winId());
  // Served while the application does not run, as on a busy machine: it reads what the server told it of
  // the chip only once the manager holds the chip in a frame.
  ASSERT_TRUE(testing::eventually([&] {
    manager.serve();
    return !manager.framed().empty() && managing.isViewable(chipWindow);
  })) << "the chip never showed";
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chip, testing::patienceMs));

  item.toggleControls();
  ASSERT_TRUE(shown.isShown());
  const QRect panel = shown.window()->geometry();
  EXPECT_EQ(panel.top(), chip->geometry().bottom() + 1 + ControlsWindow::gap);
  EXPECT_EQ(panel.right(), chip->geometry().right());
  item.show(std::nullopt);
  testing::serverCaughtUp();
}

}  // namespace
}  // namespace quorvel
