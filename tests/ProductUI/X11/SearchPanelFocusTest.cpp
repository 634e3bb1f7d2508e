// The search panel on a real X display of its own: a press puts the panel on screen with the keys in
// its field, so that typing reaches the search, and another window taking the keys hides it; its corners
// are clean where no compositor runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <cstdlib>
#include <cstring>
#include <optional>

#include <vector>

#include "../Models/Search/SearchSamples.h"
#include "../Widgets/Library/LibraryWindowSamples.h"
#include "ProductUI/Models/Doubles/FakeLibrarySearcher.h"
#include "ProductUI/Thumbnails/Doubles/LibraryThumbnailCacheSample.h"
#include "ProductUI/Widgets/Library/LibrarySearchFieldView.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanelController.h"
#include "ProductUI/Widgets/Library/LibrarySearchPanelView.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Desktop/ShortcutPressTime.h"
#include "ProductUI/Widgets/Panels/PanelMarking.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/Patience.h"
#include "Support/X11/WaitOnScreen.h"
#include "DarkCorners.h"

namespace quorvel {
namespace {

// A window manager of the test's own: it holds the screen's redirection, names itself the way managers
// do, maps what asks to be mapped, and keeps the activation requests it is sent.
class FakeWindowManager {
 public:
  // Only one client at a time may select SubstructureRedirect on the root, so the server refuses
  // this request with an error when a manager already runs. The checked form waits for that
  // answer: no error means this client now receives other clients' map and configure requests, and
  // holdsScreen() reports which way it went.
  explicit FakeWindowManager(testing::TestClient& client) : client_(client) {
    const xcb_window_t check = client_.create({.rect = {0, 0, 1, 1}, .colour = 0, .overrideRedirect = true});
    // By the EWMH convention the root names this window and the window names itself, which lets a
    // client tell a running manager from a property left behind by a dead one.
    client_.setWindows(check, "_NET_SUPPORTING_WM_CHECK", {check});
    client_.setWindows(client_.root(), "_NET_SUPPORTING_WM_CHECK", {check});
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        client_.xcb(), xcb_change_window_attributes_checked(client_.xcb(), client_.root(), XCB_CW_EVENT_MASK, &mask));
    holdsScreen_ = error == nullptr;
    std::free(error);
  }

  bool holdsScreen() const { return holdsScreen_; }

  // Serves the screen, letting Qt run, until an activation of `window` arrives; nothing when none came
  // within the patience.
  std::optional<xcb_client_message_event_t> activationOf(xcb_window_t window) {
    const xcb_atom_t activate = client_.atom("_NET_ACTIVE_WINDOW");
    const QDeadlineTimer giveUp(testing::patienceMs);
    // Qt and the manager share this thread, so they take turns: Qt runs for at most 20 ms, then
    // whatever has reached the manager is handled. Blocking on either side would stall the panel,
    // whose mapping waits for the manager.
    while (!giveUp.hasExpired()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      while (xcb_generic_event_t* event = xcb_poll_for_event(client_.xcb())) {
        std::optional<xcb_client_message_event_t> found;
        // The top bit marks events sent with SendEvent, as client messages are. Masking it off
        // leaves the plain type: 161 (33 with the bit set) becomes 33, XCB_CLIENT_MESSAGE.
        switch (event->response_type & 0x7F) {
          case XCB_MAP_REQUEST:
            // Under redirection the window stays unmapped until the manager maps it itself.
            xcb_map_window(client_.xcb(), reinterpret_cast<xcb_map_request_event_t*>(event)->window);
            break;
          case XCB_CONFIGURE_REQUEST:
            client_.grant(*reinterpret_cast<xcb_configure_request_event_t*>(event));
            break;
          case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            // Copied out, because the event is freed before the result is returned.
            if (message->type == activate && message->window == window) found = *message;
            break;
          }
          default:
            break;
        }
        std::free(event);
        if (found) return found;
      }
      // xcb only buffers the maps made above; the flush sends them before Qt's next turn.
      xcb_flush(client_.xcb());
    }
    return std::nullopt;
  }

 private:
  testing::TestClient& client_;
  bool holdsScreen_ = false;
};

// Each test gets a panel built afresh but not yet shown. Work handed to the manual executor waits
// until a test runs it, and members go in reverse order, so the controller is destroyed before the
// model and executor it was built with.
class SearchPanelFocusTest : public ::testing::Test {
 protected:
  SearchPanelFocusTest() {
    std::vector<LibraryItem> items = samples::sampleItems(3);
    std::unordered_map<Uuid, LibraryItemTexts> texts;
    for (LibraryItem& item : items) {
      item.kind = LibraryItemKind::screenshot;
      // Every item carries the word "ledger", which the typed "ledg" begins.
      texts[item.id] = samples::shotTexts({"ledger"});
    }
    searcher = std::make_shared<FakeLibrarySearcher>(main, items, texts);
    search = LibrarySearchModel::make(main, searcher, nullptr, 50);
    model = std::make_shared<LibrarySearchPanelModel>(
        search, [](const SearchHit&) {}, [] { return 0.0; });
    // The callback gives the same 1280 x 800 area for whatever point it is asked about.
    controller = std::make_unique<LibrarySearchPanelController>(
        main, model, libraryThumbnailCacheSample(items), LibrarySearchPanelController::Presenting::onScreen(),
        [](QPoint) { return QRect(0, 0, 1280, 800); }, Calendar{"UTC"}, [] { return 0.0; });
    controller->start();
    controller->prepare();
  }

  testing::TestClient client{testing::PrivateXServer::shared().display()};
  ManualExecutor main;
  std::shared_ptr<FakeLibrarySearcher> searcher;
  std::shared_ptr<LibrarySearchModel> search;
  std::shared_ptr<LibrarySearchPanelModel> model;
  std::unique_ptr<LibrarySearchPanelController> controller;
};

TEST_F(SearchPanelFocusTest, aPressGivesTheFieldTheKeysAndTypingSearches) {
  model->toggle(std::nullopt);
  QWidget* panel = controller->content()->window();
  ASSERT_TRUE(QTest::qWaitForWindowActive(panel, testing::patienceMs));
  EXPECT_TRUE(controller->fieldHasKeys());
  EXPECT_TRUE(panelIsMarked(*panel));
  EXPECT_THAT(
      client.atoms(static_cast<xcb_window_t>(panel->winId()), "_NET_WM_STATE"),
      ::testing::IsSupersetOf({client.atom("_NET_WM_STATE_SKIP_TASKBAR"), client.atom("_NET_WM_STATE_STICKY")}));
  // Sent to the widget holding the focus inside the panel, so the query changes only if that
  // widget is the search field.
  QTest::keyClicks(panel->focusWidget(), "ledg");
  main.runUntilIdle();
  EXPECT_EQ(search->query().get(), "ledg");

  // A second window of this same process is enough to take activation away from the panel, which
  // must then both hide and empty its query.
  QWidget other;
  other.resize(200, 200);
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other, testing::patienceMs));
  EXPECT_FALSE(model->isShown().get()) << "another window took the keys";
  EXPECT_TRUE(search->query().get().empty());
}

TEST_F(SearchPanelFocusTest, withoutACompositorThePanelsCornersShowNoDarkFringe) {
  // A plain light backdrop over the whole area the panel is given, so that dark pixels at its
  // corners cannot come from what lies behind.
  client.create({.rect = {0, 0, 1280, 800}, .colour = 0xC8D8E8});
  model->toggle(std::nullopt);
  QWidget* panel = controller->content()->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(panel, testing::patienceMs));
  // Exposure alone does not mean that the painting has reached the server, and the check below
  // looks at the screen's pixels.
  testing::serverCaughtUp();
  const QColor window = Palette::color(Palette::Token::window);
  const double radius = LibrarySearchPanelView::cornerRadius;
  EXPECT_THAT(testing::darkCornerPixels(client, panel->geometry(), continuousRoundedRect(QRectF(panel->rect()), radius),
                                        static_cast<int>(2 * radius),
                                        {window, testing::laidOver(window, Palette::color(Palette::Token::hairline))}),
              ::testing::IsEmpty());
}

TEST_F(SearchPanelFocusTest, underAWindowManagerThePanelAsksItForTheKeysInThePresssName) {
  // Takes the screen before the panel is toggled, so that the panel's map request comes to this
  // manager.
  FakeWindowManager manager(client);
  if (!manager.holdsScreen()) GTEST_SKIP() << "another window manager holds this process's screen";
  constexpr std::uint32_t pressTime = 424242;
  // Recorded ahead of the toggle, since the panel's request must carry the time of the press that
  // caused it.
  ShortcutPressTime::record(pressTime);
  model->toggle(std::nullopt);
  const auto panel = static_cast<xcb_window_t>(controller->content()->window()->winId());
  const std::optional<xcb_client_message_event_t> asked = manager.activationOf(panel);
  ASSERT_TRUE(asked.has_value()) << "the panel never asked the manager for the keys";
  EXPECT_EQ(asked->data.data32[0], 2u) << "as a pager asks, which managers honour";
  // In this message the first value says what kind of client asks and the second is the time of
  // the user's action.
  EXPECT_EQ(asked->data.data32[1], pressTime);
  const std::string userTime = client.property(panel, "_NET_WM_USER_TIME", XCB_ATOM_CARDINAL);
  // One 32-bit CARDINAL arrives as four raw bytes; checking the size first keeps the copy below
  // within the string.
  ASSERT_EQ(userTime.size(), 4u);
  std::uint32_t stated = 0;
  std::memcpy(&stated, userTime.data(), sizeof stated);
  EXPECT_EQ(stated, pressTime);
}

}  // namespace
}  // namespace quorvel
