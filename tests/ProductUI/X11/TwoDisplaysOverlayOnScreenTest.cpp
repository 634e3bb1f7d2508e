// The capture overlays on a screen split into two displays side by side, at the display scale the process
// runs at (CTest runs this file at 100 %, 150 % and 200 %): each overlay covers exactly its display's
// device pixels, so a press on either display reaches that display's overlay, and an area or a window is
// chosen there at the pixels pressed. Qt puts the second display's corner at other points than the
// model does at 150 % and 200 %.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "CapturePanelsOnScreen.h"
#include "CaptureBar/GeometryPrinting.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "QuorvelCore/Desktop/XcbReply.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/X11/XTestInput.h"

namespace quorvel::testing {
namespace {

// The shared server's screen as the test application splits it. Qt sizes a window in whole points, so
// the widths are ones that whole points reach at each scale: 642 device pixels are 428 points at 150 %.
constexpr PixelRect leftPixels{0, 0, 642, 800};
constexpr PixelRect rightPixels{642, 0, 638, 800};

class TwoDisplaysOverlayOnScreenTest : public CapturePanelsOnScreenTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::screens().size(), 2)
        << "the screen was not split: run with QUORVEL_TEST_DISPLAYS=642,638";
    // Windows that cover a display each, as maximised ones do.
    leftWindow = client.create({.rect = leftPixels, .colour = 0x2060A0});
    rightWindow = client.create({.rect = rightPixels, .colour = 0xA06020});

    ASSERT_NE(listLive(), nullptr);
    ASSERT_EQ(displays->layout.displays.size(), 2u);
    left = displays->layout.displays[0].id;
    right = displays->layout.displays[1].id;
    preparePanels();
  }
  void TearDown() override {
    CapturePanelsOnScreenTest::TearDown();
    xcb_destroy_window(client.xcb(), leftWindow);
    xcb_destroy_window(client.xcb(), rightWindow);
    client.sync();
  }

  // Where the server has the overlay's window, in device pixels of the root.
  PixelRect overlayPixels(DisplayID display) {
    const auto window = static_cast<xcb_window_t>(controller->overlayPanel(display)->winId());
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(client.xcb(), xcb_get_geometry(client.xcb(), window), nullptr));
    const XcbReply<xcb_translate_coordinates_reply_t> corner(xcb_translate_coordinates_reply(
        client.xcb(), xcb_translate_coordinates(client.xcb(), window, client.root(), 0, 0), nullptr));
    if (geometry == nullptr || corner == nullptr) return {};
    return {corner->dst_x, corner->dst_y, geometry->width, geometry->height};
  }

  // Confirms what was chosen and returns the capture asked for.
  ScreenshotTarget captured() {
    const std::size_t taken = capturer->requests().size();
    if (model->area().isComplete()) model->confirm();
    EXPECT_TRUE(waitOnScreen([&] {
      settle();
      return capturer->requests().size() > taken && model->stage() == Stage::hidden();
    })) << "nothing was captured";
    return capturer->requests().size() > taken ? capturer->requests().back().target : ScreenshotTarget{};
  }

  xcb_window_t leftWindow = 0;
  xcb_window_t rightWindow = 0;
  DisplayID left;
  DisplayID right;
};

TEST_F(TwoDisplaysOverlayOnScreenTest, EachOverlayCoversItsDisplaysDevicePixels) {
  ASSERT_NO_FATAL_FAILURE(presentOnScreen(shotArea));
  EXPECT_EQ(overlayPixels(left), leftPixels) << "at scale " << scale;
  EXPECT_EQ(overlayPixels(right), rightPixels) << "at scale " << scale;
}

TEST_F(TwoDisplaysOverlayOnScreenTest, AnAreaIsDrawnOnEitherDisplayFromThePixelsPressed) {
  struct Case {
    int fromX, fromY, toX, toY;
    DisplayID display;
    // In device pixels from the display's corner.
    PixelRect expected;
  };
  const std::vector<Case> cases{
      {101, 203, 501, 604, left, {101, 203, 400, 401}},
      {701, 203, 1101, 604, right, {59, 203, 400, 401}},
      {642, 203, 1101, 604, right, {0, 203, 459, 401}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << each.fromX << ", " << each.fromY << " at scale " << scale);
    ASSERT_NO_FATAL_FAILURE(presentOnScreen(shotArea));
    movePointer(client, each.fromX, each.fromY);
    pressButton(client);
    ASSERT_TRUE(waitOnScreen([&] { return std::holds_alternative<AreaSelection::Drawing>(model->area().gesture); }));
    movePointer(client, each.toX, each.toY);
    releaseButton(client);
    ASSERT_TRUE(waitOnScreen([&] { return model->area().isComplete(); }));
    const ScreenshotTarget target = captured();
    ASSERT_TRUE(std::holds_alternative<AreaTarget>(target));
    const AreaTarget& area = std::get<AreaTarget>(target);
    EXPECT_EQ(area.display, each.display);
    const PixelRect chosen{std::llround(area.rect.x * scale), std::llround(area.rect.y * scale),
                           std::llround(area.rect.width * scale), std::llround(area.rect.height * scale)};
    EXPECT_EQ(chosen, each.expected);
  }
}

TEST_F(TwoDisplaysOverlayOnScreenTest, AClickInWindowModeTakesTheWindowOnTheDisplayPressed) {
  struct Case {
    int x, y;
    xcb_window_t window;
  };
  const std::vector<Case> cases{
      {0, 0, leftWindow}, {641, 400, leftWindow}, {642, 400, rightWindow}, {1279, 799, rightWindow}};
  for (const Case& each : cases) {
    SCOPED_TRACE(::testing::Message() << "at " << each.x << ", " << each.y << " at scale " << scale);
    ASSERT_NO_FATAL_FAILURE(presentOnScreen(shotWindow));
    click(client, each.x, each.y);
    EXPECT_EQ(captured(), ScreenshotTarget(WindowTarget{WindowID{each.window}}));
  }
}

}  // namespace
}  // namespace quorvel::testing
