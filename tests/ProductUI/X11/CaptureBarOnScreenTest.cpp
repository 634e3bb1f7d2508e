// The capture bar and its overlays on a real X server without a window manager or a compositing
// manager, driven as a person would: what other clients see of the panels (override-redirect, our
// mark, stacking, focus, shapes), that the keyboard is never grabbed, and what the screen shows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "CapturePanelsOnScreen.h"
#include "DarkCorners.h"
#include "ProductUI/Widgets/CaptureBar/CaptureKeyEvents.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayView.h"
#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "ProductUI/Widgets/CaptureBar/CapturePointerView.h"
#include "ProductUI/Widgets/Look/CaptureSurface.h"
#include "ProductUI/Widgets/Look/ContinuousCorners.h"
#include "ProductUI/Widgets/Look/PaletteColor.h"
#include "ProductUI/Widgets/Panels/PanelFocus.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "Support/TestFolders.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/XTestInput.h"
#include "Support/X11/WaitOnScreen.h"

namespace quorvel::testing {
namespace {

// XCB allocates replies and events with malloc and leaves freeing them to the caller. The deleter
// is a plain function pointer, so each construction must pass &std::free along with the pointer.
template <class T>
using Owned = std::unique_ptr<T, decltype(&std::free)>;

// Red 0x3A, green 0x6E, blue 0xA5: the window's fill and QColor::fromRgb both take the number in
// this order, so one constant serves for painting and for comparing.
constexpr std::uint32_t desktopColour = 0x3A6EA5;
// Keys of the server's standard keyboard.
constexpr std::uint8_t escapeKeycode = 9;
constexpr std::uint8_t f12Keycode = 96;

// Allows each channel 3 steps of difference for rounding in blending: red 58 matches 55 to 61. An
// invalid colour has zero in its channels and so compares as black.
bool closeColours(QColor seen, QColor expected) {
  return std::abs(seen.red() - expected.red()) <= 3 && std::abs(seen.green() - expected.green()) <= 3 &&
         std::abs(seen.blue() - expected.blue()) <= 3;
}

class CaptureBarOnScreenTest : public CapturePanelsOnScreenTest {
 protected:
  // Windows stack in the order they are made, so the desktop lies beneath the other two. Both of
  // those leave the point (40, 40) free, and the tests rely on seeing the bare desktop there.
  void SetUp() override {
    desktop = client.create({.rect = {0, 0, 1280, 800}, .colour = desktopColour});
    client.create({.rect = {180, 140, 520, 340}, .colour = 0xECECEC});
    client.create({.rect = {760, 220, 420, 300}, .colour = 0x2B2B2B});
    displays =
        std::make_shared<FixedDisplayLister>(DisplayLayout{{DisplayDescription(primary, {0, 0, 1280, 800}, 1, 0)}});
    // Comes after the layout is set, because it builds the overlays from displays->layout. Nothing
    // here calls listLive(), so liveConnection is null and the windowing keeps its own way of
    // holding window pixels.
    preparePanels();
  }

  xcb_window_t barWindow() const { return static_cast<xcb_window_t>(controller->barPanel()->winId()); }
  xcb_window_t overlayWindow() const { return static_cast<xcb_window_t>(controller->overlayPanel(primary)->winId()); }
  // Needs the panels prepared, since the pointer view and the drawing found beneath it are
  // dereferenced unchecked.
  const CaptureOverlayView& drawing() const {
    return *controller->pointerView(primary)->findChild<CaptureOverlayView*>();
  }

  // Reads one pixel of the root window, which includes the windows shown on it, so this is what
  // the screen shows and not what Qt believes it painted. The bytes come blue first: 0x3A6EA5
  // arrives as A5, 6E, 3A, hence the reversed indices.
  QColor screenColour(int x, int y) {
    const Owned<xcb_get_image_reply_t> image(
        xcb_get_image_reply(client.xcb(),
                            xcb_get_image(client.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, client.root(),
                                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1, 1, ~0U),
                            nullptr),
        &std::free);
    if (image == nullptr) return {};
    const std::uint8_t* pixel = xcb_get_image_data(image.get());
    return QColor(pixel[2], pixel[1], pixel[0]);
  }

  // Asks the server rather than Qt, so the answer is the focus as every client sees it.
  xcb_window_t focus() {
    const Owned<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(client.xcb(), xcb_get_input_focus(client.xcb()), nullptr), &std::free);
    return reply != nullptr ? reply->focus : XCB_NONE;
  }

  bool overrideRedirect(xcb_window_t window) {
    const Owned<xcb_get_window_attributes_reply_t> reply(
        xcb_get_window_attributes_reply(client.xcb(), xcb_get_window_attributes(client.xcb(), window), nullptr),
        &std::free);
    return reply != nullptr && reply->override_redirect != 0;
  }

  // Only the property's type is compared, not its value: a property that is absent comes back with
  // type None. The leading 0 leaves the property in place, and one 32-bit unit is the most that is
  // fetched.
  bool marked(xcb_window_t window) {
    const Owned<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(client.xcb(),
                               xcb_get_property(client.xcb(), 0, window, client.atom(marker), XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    return reply != nullptr && reply->type == XCB_ATOM_CARDINAL;
  }

  // The root's children from the bottom of the stack to the top.
  std::vector<xcb_window_t> stacking() {
    const Owned<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(client.xcb(), xcb_query_tree(client.xcb(), client.root()), nullptr), &std::free);
    // This points into the reply's own memory, so the ids are copied into the vector before the
    // reply is freed.
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
  }

  // The input kind is where the window takes the pointer, the bounding kind where it exists on
  // screen at all. A window never shaped answers with its whole extent, so an empty list means a
  // shape set to nothing, or a request that failed.
  std::vector<xcb_rectangle_t> shape(xcb_window_t window, xcb_shape_kind_t kind) {
    const Owned<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(client.xcb(), xcb_shape_get_rectangles(client.xcb(), window, kind), nullptr),
        &std::free);
    if (reply == nullptr) return {};
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply.get());
    return {rectangles, rectangles + reply->rectangles_len};
  }

  // What the screen shows, for a person to look at.
  static void savePicture(const QString& name) {
    // The picture is compared with nothing; the test fails here only when it cannot be saved.
    const QString folder = QString(quorvel::testing::testBinaryFolder()) + "/capture-bar";
    QDir().mkpath(folder);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder + "/" + name));
  }

  const std::string marker = PanelMarker::atomName(ProductIdentity::current());
  xcb_window_t desktop = XCB_NONE;
};

TEST_F(CaptureBarOnScreenTest, PanelsBypassTheManagerCarryOurMarkAndStackTheBarOnTop) {
  movePointer(client, 900, 420);
  presentOnScreen(shotArea);
  // The scene shows where the pointer is before it moves, under the overlays' own crosshair.
  EXPECT_EQ(model->scene(primary).crosshair, (ScreenPoint{900, 420}));
  EXPECT_EQ(controller->overlayPanel(primary)->cursor().shape(), Qt::CrossCursor);
  // The cross belongs to the overlay panel itself. An override cursor would apply to all of the
  // application's windows.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  for (const xcb_window_t window : {overlayWindow(), barWindow()}) {
    EXPECT_TRUE(overrideRedirect(window));
    EXPECT_TRUE(marked(window));
  }
  EXPECT_TRUE(controller->windowsAreHiddenFromOtherReaders());
  EXPECT_TRUE(controller->windowsKeepTheirPlace());
  const std::vector<xcb_window_t> stack = stacking();
  // Counts from the bottom of the stack, so a smaller number lies lower. A window that is not a
  // direct child of the root would get the list's length.
  const auto at = [&](xcb_window_t window) { return std::ranges::find(stack, window) - stack.begin(); };
  EXPECT_LT(at(desktop), at(overlayWindow()));
  EXPECT_LT(at(overlayWindow()), at(barWindow()));

  savePicture("xvfb-bar-over-desktop.png");
}

TEST_F(CaptureBarOnScreenTest, WithoutACompositorTheBarsCornersShowNoDarkFringe) {
  presentOnScreen(shotArea);
  const QWidget& bar = *controller->barPanel();
  // The hairline may be see-through, so it is laid over the card to get the colour the screen
  // really shows. The darker of the two sets the limit: were its grey 40, only pixels below 28
  // that also differ from what lies beneath by more than 12 would be reported.
  const QColor card = Palette::color(Palette::Token::card);
  const double radius = CaptureSurface::cornerRadius;
  EXPECT_THAT(
      darkCornerPixels(client, bar.geometry(), continuousRoundedRect(QRectF(bar.rect()), radius),
                       static_cast<int>(2 * radius), {card, laidOver(card, Palette::color(Palette::Token::hairline))}),
      ::testing::IsEmpty());
}

TEST_F(CaptureBarOnScreenTest, TheBarHasTheKeyboardWhileOtherClientsKeepTheirs) {
  presentOnScreen(shotArea);
  ASSERT_TRUE(waitOnScreen([&] { return focus() == barWindow(); }));

  // The server grants an active grab only while no other client holds one, so success shows that
  // the bar gets its keys through focus alone.
  const Owned<xcb_grab_keyboard_reply_t> grab(
      xcb_grab_keyboard_reply(
          client.xcb(),
          xcb_grab_keyboard(client.xcb(), 0, client.root(), XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
          nullptr),
      &std::free);
  ASSERT_NE(grab, nullptr);
  EXPECT_EQ(grab->status, XCB_GRAB_STATUS_SUCCESS);
  // While this grab lasted, key presses would go to this client, and neither the F12 grab below
  // nor Escape in the bar would be put to the test.
  xcb_ungrab_keyboard(client.xcb(), XCB_CURRENT_TIME);

  // A grab on the root fires while the focus is in any window below it, the bar included, as a
  // global shortcut of another program would.
  xcb_grab_key(client.xcb(), 1, client.root(), XCB_MOD_MASK_ANY, f12Keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
  tapKey(client, f12Keycode);
  bool fired = false;
  ASSERT_TRUE(waitOnScreen([&] {
    // Empties the queue on each poll and remembers a key press once seen. The mask drops the bit
    // that marks events sent by clients: 0x82 becomes 2, a key press.
    while (const Owned<xcb_generic_event_t> event{xcb_poll_for_event(client.xcb()), &std::free}) {
      fired = fired || ((event->response_type & 0x7F) == XCB_KEY_PRESS);
    }
    return fired;
  }));
  xcb_ungrab_key(client.xcb(), f12Keycode, client.root(), XCB_MOD_MASK_ANY);

  // Escape reaches the bar by its place on the keyboard.
  tapKey(client, escapeKeycode);
  EXPECT_TRUE(waitOnScreen([&] {
    settle();
    return model->stage() == Stage::hidden();
  }));
  // The model's stage and the panel's visibility are separate states, so the panel is waited for
  // on its own.
  EXPECT_TRUE(waitOnScreen([&] { return !controller->barPanel()->isVisible(); }));
}

TEST_F(CaptureBarOnScreenTest, OverlaysShowTheDesktopDimmedAndCountingDownShowsOnlyTheOutline) {
  presentOnScreen(shotArea);
  ASSERT_TRUE(model->scene(primary).isShaded);
  ASSERT_FALSE(drawing().still().isNull());
  // The expected colour mixes desktop and scrim by the scrim's opacity: half-opaque black would
  // turn the desktop's red from 58 to 29.
  const QColor dimmed = laidOver(QColor::fromRgb(desktopColour), Palette::color(Palette::Token::captureScrim));
  EXPECT_TRUE(waitOnScreen([&] { return closeColours(screenColour(40, 40), dimmed); }))
      << screenColour(40, 40).name().toStdString();

  // The area spans x 100 to 300 and y 100 to 250. The points checked below follow from that: (100,
  // 150) on its left edge, (300, 250) at its far corner, (200, 175) in its middle and (40, 40)
  // outside.
  countDownArea({100, 100, 200, 150});
  ASSERT_EQ(model->stage(), Stage::countingDown(5));
  ASSERT_TRUE(waitOnScreen([&] { return shape(overlayWindow(), XCB_SHAPE_SK_INPUT).empty(); }))
      << "the overlay never let the pointer through";
  // Away from the outline the live screen shows, undimmed; the outline stays drawn.
  EXPECT_TRUE(waitOnScreen([&] { return closeColours(screenColour(40, 40), QColor::fromRgb(desktopColour)); }));
  // The outline's shape is asked for after the input's, on the same connection.
  serverCaughtUp();
  const std::vector<xcb_rectangle_t> bounding = shape(overlayWindow(), XCB_SHAPE_SK_BOUNDING);
  const auto covers = [&](int x, int y) {
    // The far edges are exclusive: a rectangle at x 100 of width 2 covers 100 and 101, not 102.
    return std::ranges::any_of(bounding, [&](const xcb_rectangle_t& r) {
      return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
    });
  };
  EXPECT_TRUE(covers(100, 150));
  EXPECT_TRUE(covers(300, 250));
  EXPECT_FALSE(covers(40, 40));
  EXPECT_FALSE(covers(200, 175));
  savePicture("xvfb-countdown-outline.png");
}

TEST_F(CaptureBarOnScreenTest, StillsAreLeftOutWhileACompositingManagerRuns) {
  presentOnScreen(shotArea);
  EXPECT_FALSE(drawing().still().isNull());
  model->cancel();
  settle();
  ASSERT_FALSE(controller->overlaysAreShown());
  // Hiding the overlays drops the still, so the null still after the next presentation is not one
  // left over from this one.
  EXPECT_TRUE(drawing().still().isNull());

  // Owning the selection is all a compositing manager announces itself by.
  const xcb_window_t manager = client.create({.rect = {0, 0, 1, 1}, .mapped = false});
  xcb_set_selection_owner(client.xcb(), manager, client.atom("_NET_WM_CM_S0"), XCB_CURRENT_TIME);
  // The panels ask over another connection, so the server must have handled the new owner before
  // they are presented.
  client.sync();
  presentOnScreen(shotArea);
  EXPECT_TRUE(drawing().still().isNull());
  // Destroying the owner's window also clears the selection, so later tests on the shared server
  // find no compositing manager.
  xcb_destroy_window(client.xcb(), manager);
  client.sync();
}

// On X11 a key is read by its place on the keyboard, whatever Qt makes of it; without a key number, or
// with one the keyboard does not name, by Qt's key.
TEST(CaptureKeyOnX11Test, KeysAreReadByTheirPlaceOnTheKeyboard) {
  struct Case {
    quint32 scanCode;
    int qtKey;
    QString text;
    std::optional<CaptureKey> expected;
  };
  // The first four rows give Qt no key, so only the scan code can supply the answer. Scan code 0
  // stands for no key number and 255 for one the keyboard does not name; both fall back to Qt's
  // key, and with that unknown too there is no capture key.
  const std::vector<Case> cases{
      {9, Qt::Key_unknown, {}, CaptureKey::escape()},
      {36, Qt::Key_unknown, {}, CaptureKey::confirm()},
      {104, Qt::Key_unknown, {}, CaptureKey::confirm()},
      {113, Qt::Key_unknown, {}, CaptureKey::arrow(AreaSelection::Direction::left, false, false)},
      {25, Qt::Key_W, "w", CaptureKey::ofCharacter("w")},
      {0, Qt::Key_Escape, {}, CaptureKey::escape()},
      {0, Qt::Key_Up, {}, CaptureKey::arrow(AreaSelection::Direction::up, false, false)},
      {255, Qt::Key_A, "a", CaptureKey::ofCharacter("a")},
      {255, Qt::Key_unknown, {}, std::nullopt},
  };
  for (const Case& each : cases) {
    // On X11 the native scan code is the server's key code. The two zeros after it are the native
    // virtual key and modifiers.
    const QKeyEvent event(QEvent::KeyPress, each.qtKey, Qt::NoModifier, each.scanCode, 0, 0, each.text);
    EXPECT_EQ(captureKey(event), each.expected) << "scan code " << each.scanCode;
  }
}

TEST(PanelFocusUnderAWindowManagerTest, ManagedWindowsAreActivatedThroughTheManager) {
  // Declared first and so destroyed last, after the observer and both widgets.
  const SharedScreenManaged managed;
  TestClient observer(PrivateXServer::shared().display());
  const auto focused = [&] {
    const Owned<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(observer.xcb(), xcb_get_input_focus(observer.xcb()), nullptr), &std::free);
    return reply != nullptr ? reply->focus : xcb_window_t{XCB_NONE};
  };
  QWidget first;
  QWidget second;
  for (QWidget* window : {&first, &second}) {
    window->resize(200, 100);
    window->show();
    ASSERT_TRUE(waitOnScreen([&] { return window->windowHandle()->isExposed(); }));
  }
  // Returning to the first window shows that the keyboard can go back to a window that had already
  // lost it.
  for (QWidget* window : {&first, &second, &first}) {
    giveKeyboard(*window);
    EXPECT_TRUE(waitOnScreen([&] { return focused() == static_cast<xcb_window_t>(window->winId()); }));
  }
}

}  // namespace
}  // namespace quorvel::testing
