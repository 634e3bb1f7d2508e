// The recording's notice panel on a real X server: which notices take the keyboard from another
// client's window, and the first click on a panel that does not have it.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QTest>

#include <cstdlib>
#include <memory>

#include "ProductUI/Models/Doubles/FakeRecordingControls.h"
#include "ProductUI/Presentation/NoticePanelWindow.h"
#include "ProductUI/Presentation/RecordingNoticePanel.h"
#include "ProductUI/Presentation/RecordingNoticeView.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/XTestInput.h"
#include "Support/X11/WaitOnScreen.h"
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

}  // namespace
}  // namespace quorvel
