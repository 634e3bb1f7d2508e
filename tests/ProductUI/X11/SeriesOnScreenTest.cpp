// The series' status item and notice panel on a real X display of the process's own: a chip where no
// tray runs, a dock request where one does, and the notice panel's use of the keyboard.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>
#include <QThread>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "ProductUI/Models/Doubles/FakeSeriesControls.h"
#include "ProductUI/Models/Doubles/SeriesSample.h"
#include "ProductUI/Presentation/ControlsWindow.h"
#include "ProductUI/Presentation/LiveStatusItemHost.h"
#include "ProductUI/Presentation/NoticePanelWindow.h"
#include "ProductUI/Presentation/SeriesNoticePanel.h"
#include "ProductUI/Presentation/ControlsPopover.h"
#include "ProductUI/Presentation/SeriesControlsView.h"
#include "ProductUI/Presentation/SeriesNoticeView.h"
#include "ProductUI/Presentation/SeriesStatusItem.h"
#include "ProductUI/Presentation/StatusChip.h"
#include "ProductUI/Widgets/Look/StyledButton.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "Support/TestFolders.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/XTestInput.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/Patience.h"

namespace quorvel {
namespace {

// Asks the X server rather than Qt, so a window of another client, such as the fixture's, can be
// the answer. The reply is malloc'd by xcb, hence free as its deleter; with no reply the result is
// XCB_NONE, which equals no real window.
xcb_window_t seriesFocus(testing::TestClient& client) {
  const std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> reply(
      xcb_get_input_focus_reply(client.xcb(), xcb_get_input_focus(client.xcb()), nullptr), &std::free);
  return reply != nullptr ? reply->focus : xcb_window_t{XCB_NONE};
}

xcb_window_t seriesWindow(const QWidget& widget) { return static_cast<xcb_window_t>(widget.winId()); }

// Needs a server where nobody owns the tray selection at this moment, which is why availability is
// asserted before the host is asked for an item.
TEST(SeriesOnScreenTest, WithoutATrayAChipStandsTopRightMarkedAndNeverTakesTheKeys) {
  testing::TestClient client(testing::PrivateXServer::shared().display());
  ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
  LiveStatusItemHost host;
  const std::unique_ptr<StatusItem> item = host.makeItem([] {}, nullptr);
  item->update(SeriesStatusItem::look(SeriesIndicator{12, true}, std::nullopt));
  // The cast shows which kind of item the host chose; the unique_ptr goes on owning it.
  auto* chip = dynamic_cast<StatusChip*>(item.get());
  ASSERT_NE(chip, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(chip, testing::patienceMs));
  EXPECT_TRUE(panelIsMarked(*chip));
  // QRect::right() is the last column inside the rectangle. On a screen 1280 wide the last column
  // is 1279, so the chip ends at 1279 less the margin; top() needs no such step.
  EXPECT_EQ(chip->geometry().right(), 1280 - 1 - StatusChip::margin);
  EXPECT_EQ(chip->geometry().top(), StatusChip::margin);
  // WM_HINTS: the input flag is set and says no.
  const std::string hints = client.property(seriesWindow(*chip), "WM_HINTS", XCB_ATOM_WM_HINTS);
  // The flags and the input field are the first two 32-bit values, so eight bytes must be there
  // before they are copied out.
  ASSERT_GE(hints.size(), 8u);
  std::uint32_t fields[2] = {};
  std::memcpy(fields, hints.data(), sizeof fields);
  // Bit 0 says that the input field counts; without it the zero in the second field would mean
  // nothing.
  EXPECT_TRUE(fields[0] & 1u);
  EXPECT_EQ(fields[1], 0u);

  // The controls open below the chip; the screen is written for a person to look at
  // (series-presentation/x11-running.png under the build tree).
  auto controls = std::make_shared<FakeSeriesControls>(
      SeriesState{SeriesState::Running{SeriesSample::progress(12, 340, 5'000'000)}});
  ControlsPopover popover([controls] { return new SeriesControlsView(controls); });
  popover.show(chip->anchor());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popover.window(), testing::patienceMs));
  // bottom() is the last row inside the chip, so the first free row is one further: a chip ending
  // at row 31 puts the controls at 32 plus the gap.
  EXPECT_EQ(popover.window()->geometry().top(), chip->frameGeometry().bottom() + 1 + ControlsWindow::gap);
  EXPECT_EQ(popover.window()->geometry().right(), chip->frameGeometry().right());
  testing::serverCaughtUp();
  const QDir folder(QString(quorvel::testing::testBinaryFolder()) + "/series-presentation");
  // mkpath also succeeds when the folder is already there, and save() below would fail without it.
  ASSERT_TRUE(folder.mkpath("."));
  EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder.filePath("x11-running.png")));
}

// The test's client plays the tray: it owns the selection, announces itself, and then reads its
// own connection for the dock request that the item sends.
TEST(SeriesOnScreenTest, WhereATrayRunsTheItemAsksToDockAndNoChipShows) {
  testing::TestClient tray(testing::PrivateXServer::shared().display());
  const xcb_window_t manager =
      tray.create({.rect = {0, 0, 1, 1}, .colour = 0, .mapped = false});
  const xcb_atom_t selection = tray.atom("_NET_SYSTEM_TRAY_S0");
  // The selection is taken before the announcement, because a client that hears MANAGER looks up
  // the selection's owner to find the tray.
  xcb_set_selection_owner(tray.xcb(), manager, selection, XCB_CURRENT_TIME);
  const xcb_client_message_event_t announce =
      testing::clientMessage(tray.root(), tray.atom("MANAGER"), {XCB_CURRENT_TIME, selection, manager});
  xcb_send_event(tray.xcb(), 0, tray.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announce));
  tray.sync();
  // The host is created only once Qt has noticed the tray, so that its choice of item is made with
  // a tray available.
  ASSERT_TRUE(testing::waitOnScreen([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

  LiveStatusItemHost host;
  const std::unique_ptr<StatusItem> item = host.makeItem([] {}, nullptr);
  item->update(SeriesStatusItem::look(SeriesIndicator{3, true}, std::nullopt));
  EXPECT_EQ(dynamic_cast<StatusChip*>(item.get()), nullptr);
  const xcb_atom_t opcode = tray.atom("_NET_SYSTEM_TRAY_OPCODE");
  // Kept outside the polled condition, since the request is taken off the queue by the poll that
  // finds it.
  bool asked = false;
  EXPECT_TRUE(testing::waitOnScreen([&] {
    // Empties the queue without blocking. The item lives in this same process, so Qt's event loop
    // has to run between polls for its request to go out.
    while (xcb_generic_event_t* event = xcb_poll_for_event(tray.xcb())) {
      // The server sets the top bit on events that a client sent, so a sent client message (33)
      // arrives as 161; the mask brings it back to 33.
      if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        // Opcode 0 asks to dock.
        if (message->type == opcode && message->data.data32[1] == 0) asked = true;
      }
      std::free(event);
    }
    return asked;
  }));
}

// Gives the keyboard to a window of another client before each test, so that a test can tell
// whether the notice panel took it. The panel is declared last and so is destroyed before the
// executor and controls it was built with.
class SeriesNoticeOnScreenTest : public ::testing::Test {
 protected:
  SeriesNoticeOnScreenTest() {
    other = client.create({{100, 100, 300, 200}, 0x336699});
    xcb_set_input_focus(client.xcb(), XCB_INPUT_FOCUS_PARENT, other, XCB_CURRENT_TIME);
    client.sync();
  }

  // The controls get the state before the panel shows the notice made from it, so the two agree.
  void show(SeriesState state) {
    controls->setState(state);
    panel.show(SeriesNotice::from(state));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window(), testing::patienceMs));
  }

  testing::TestClient client{testing::PrivateXServer::shared().display()};
  xcb_window_t other = 0;
  ManualExecutor main;
  std::shared_ptr<FakeSeriesControls> controls = std::make_shared<FakeSeriesControls>();
  SeriesNoticePanel panel{main, controls, "Quorvel", nullptr, SeriesNoticePanel::Presenting::onScreen()};
};

TEST_F(SeriesNoticeOnScreenTest, AnEndingLeavesTheKeysWhereTheyAreTheReminderTakesThem) {
  show({SeriesState::Ended{SeriesEnding::ran(SeriesEnding::Kind::stopped, 4)}});
  // A focus that must stay put cannot be waited for, so outstanding work is let through first;
  // otherwise a late change would go unseen.
  testing::serverCaughtUp();
  EXPECT_EQ(seriesFocus(client), other);
  EXPECT_TRUE(panelIsMarked(*panel.window()));
  show({SeriesState::Reminder{}});
  EXPECT_TRUE(testing::waitOnScreen([&] { return seriesFocus(client) == seriesWindow(*panel.window()); }));
}

TEST_F(SeriesNoticeOnScreenTest, TheFirstClickOnAnUnfocusedPanelPressesItsButton) {
  show({SeriesState::Ended{SeriesEnding::noScreenshot()}});
  testing::serverCaughtUp();
  // The click only proves something while the panel lacks the keyboard.
  ASSERT_EQ(seriesFocus(client), other);
  StyledButton* ok = panel.view()->buttons().back();
  const QPoint centre = ok->mapToGlobal(ok->rect().center());
  testing::click(client, centre.x(), centre.y());
  EXPECT_TRUE(testing::waitOnScreen([&] {
    // The manual executor runs its jobs only when told to, so each poll drains it to let the press
    // reach the controls.
    main.runUntilIdle();
    return controls->dismissals() == 1;
  }));
}

}  // namespace
}  // namespace quorvel
