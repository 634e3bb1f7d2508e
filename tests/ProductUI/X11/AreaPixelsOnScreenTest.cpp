// An area dragged over the capture overlays with XTest at the display scale the process runs at (CTest
// runs this file at 100 %, 150 % and 200 %): it starts on the device pixel pressed, odd ones included,
// reaches the screen's last column and row, the loupe centres the pixel under the pointer, and the shot
// of the area holds exactly those pixels of the screen. A click in window mode on the screen's last
// column or row takes the window there.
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
#include "ProductServices/Shots/LiveShotPicture.h"
#include "ProductServices/X11/LiveDisplayLister.h"
#include "ProductServices/X11/LiveScreenshotCapturer.h"
#include "ProductServices/X11/LiveWindowLister.h"
#include "ProductServices/X11/X11Connection.h"
#include "ProductUI/Widgets/CaptureBar/CaptureOverlayController.h"
#include "ProductUI/Widgets/CaptureBar/CapturePanels.h"
#include "QuorvelCore/Desktop/PanelMarker.h"
#include "Support/X11/PrivateXServer.h"
#include "Support/X11/TestClient.h"
#include "Support/X11/WaitOnScreen.h"
#include "Support/X11/XTestInput.h"

namespace quorvel::testing {
namespace {

// The shared server's screen.
constexpr std::int64_t screenWidth = 1280;
constexpr std::int64_t screenHeight = 800;

// A different colour for every pixel of the screen, so that a picture one pixel off shows it.
std::uint32_t patternAt(std::int64_t x, std::int64_t y) {
  return static_cast<std::uint32_t>(((x & 0xFF) << 16) | ((y & 0xFF) << 8) | ((x >> 8) << 4) | (y >> 8));
}

PixelImage pattern() {
  PixelImage image{screenWidth, screenHeight, screenWidth * 4, {}};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(screenWidth * screenHeight * 4));
  for (std::int64_t y = 0; y < screenHeight; ++y) {
    for (std::int64_t x = 0; x < screenWidth; ++x) {
      const std::uint32_t colour = patternAt(x, y);
      std::uint8_t* pixel = bytes.data() + (y * screenWidth + x) * 4;
      pixel[0] = colour & 0xFF;
      pixel[1] = (colour >> 8) & 0xFF;
      pixel[2] = (colour >> 16) & 0xFF;
      pixel[3] = 0xFF;
    }
  }
  image.bgra = PixelBytes(std::move(bytes));
  return image;
}

struct DevicePixel {
  int x = 0;
  int y = 0;
};

struct DevicePixelRect {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t right = 0;
  std::int64_t bottom = 0;
  bool operator==(const DevicePixelRect&) const = default;
};

void PrintTo(const DevicePixelRect& rect, std::ostream* os) {
  *os << "[" << rect.left << ", " << rect.right << ") x [" << rect.top << ", " << rect.bottom << ")";
}

class AreaPixelsOnScreenTest : public CapturePanelsOnScreenTest {
 protected:
  void SetUp() override {
    const xcb_pixmap_t picture = xcb_generate_id(client.xcb());
    xcb_create_pixmap(client.xcb(), 24, picture, client.root(), screenWidth, screenHeight);
    client.draw(picture, pattern());
    // Painted from its background by the server whenever the overlays leave it; a window that covers the
    // screen, as a maximised one does.
    desktop = client.create({.rect = {0, 0, screenWidth, screenHeight}});
    xcb_change_window_attributes(client.xcb(), desktop, XCB_CW_BACK_PIXMAP, &picture);
    xcb_clear_area(client.xcb(), 0, desktop, 0, 0, 0, 0);
    xcb_free_pixmap(client.xcb(), picture);
    client.sync();

    const std::shared_ptr<LiveWindowLister> liveWindows = listLive();
    ASSERT_NE(liveWindows, nullptr);
    screen = std::make_unique<LiveScreenshotCapturer>(liveWindows);
    ASSERT_EQ(displays->layout.displays.size(), 1u);
    display = displays->layout.displays.front().id;
    preparePanels();
  }
  // Moves the pointer and waits until the overlay has told the model.
  ::testing::AssertionResult pointTo(DevicePixel pixel) {
    movePointer(client, pixel.x, pixel.y);
    const bool told = waitOnScreen([&] {
      const std::optional<ScreenPoint> pointer = model->area().pointer;
      return pointer && std::abs(pointer->x * scale - pixel.x) < 1.5 && std::abs(pointer->y * scale - pixel.y) < 1.5;
    });
    if (told) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the model never heard of the pointer at " << pixel.x << ", " << pixel.y;
  }

  // Drags an area from one device pixel to another and waits until the model holds it, finished.
  void drag(DevicePixel from, DevicePixel to) {
    ASSERT_TRUE(pointTo(from));
    pressButton(client);
    ASSERT_TRUE(waitOnScreen([&] { return std::holds_alternative<AreaSelection::Drawing>(model->area().gesture); }));
    ASSERT_TRUE(pointTo(to));
    releaseButton(client);
    ASSERT_TRUE(waitOnScreen([&] { return model->area().isComplete(); }));
  }

  DevicePixelRect chosenPixels() const {
    const ScreenRect rect = *model->area().rect;
    return {std::llround(rect.minX() * scale), std::llround(rect.minY() * scale), std::llround(rect.maxX() * scale),
            std::llround(rect.maxY() * scale)};
  }

  xcb_window_t desktop = 0;
  std::unique_ptr<LiveScreenshotCapturer> screen;
  DisplayID display;
};

TEST_F(AreaPixelsOnScreenTest, AnAreaTakesTheDevicePixelsPointedAtUpToTheScreensLast) {
  const DevicePixel last{screenWidth - 1, screenHeight - 1};
  struct Case {
    DevicePixel from;
    DevicePixel to;
    DevicePixelRect expected;
  };
  const std::vector<Case> cases{
      {{301, 203}, last, {301, 203, screenWidth, screenHeight}},
      {last, {301, 203}, {301, 203, screenWidth, screenHeight}},
      {{400, 401}, {1001, 604}, {400, 401, 1001, 604}},
      {{0, 0}, {977, 533}, {0, 0, 977, 533}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(::testing::Message() << "from " << each.from.x << ", " << each.from.y << " at scale " << scale);
    ASSERT_NO_FATAL_FAILURE(presentOnScreen());
    ASSERT_TRUE(pointTo(each.from));
    const std::optional<Magnifier> loupe = model->scene(display).magnifier;
    ASSERT_TRUE(loupe);
    EXPECT_EQ(loupe->pixelX, each.from.x);
    EXPECT_EQ(loupe->pixelY, each.from.y);

    ASSERT_NO_FATAL_FAILURE(drag(each.from, each.to));
    EXPECT_EQ(chosenPixels(), each.expected);
    const DevicePixelRect& area = each.expected;
    EXPECT_EQ(model->area().pixelSize(), (PixelSize{area.right - area.left, area.bottom - area.top}));

    const std::size_t taken = capturer->requests().size();
    model->confirm();
    ASSERT_TRUE(waitOnScreen([&] {
      settle();
      return capturer->requests().size() > taken && model->stage() == Stage::hidden();
    }));
    const auto shot = screen->captureNow(capturer->requests().back());
    ASSERT_TRUE(shot.has_value()) << shot.error().reason();
    const PixelImage& pixels = dynamic_cast<const LiveShotPicture&>(*shot->picture).pixels();
    ASSERT_EQ(pixels.width, area.right - area.left);
    ASSERT_EQ(pixels.height, area.bottom - area.top);
    std::int64_t unlike = 0;
    for (std::int64_t y = 0; y < pixels.height; ++y) {
      for (std::int64_t x = 0; x < pixels.width; ++x) {
        const std::uint8_t* pixel = pixels.bgra.bytes().data() + y * pixels.bytesPerRow + x * 4;
        const std::uint32_t colour = (std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0];
        if (colour != patternAt(area.left + x, area.top + y)) ++unlike;
      }
    }
    EXPECT_EQ(unlike, 0);
  }
}

TEST_F(AreaPixelsOnScreenTest, AClickInWindowModeTakesTheWindowAtTheScreensLastColumnAndRow) {
  const std::vector<DevicePixel> lastPixels{
      {screenWidth - 1, 301}, {501, screenHeight - 1}, {screenWidth - 1, screenHeight - 1}};
  for (const DevicePixel& pixel : lastPixels) {
    SCOPED_TRACE(::testing::Message() << "at " << pixel.x << ", " << pixel.y << " at scale " << scale);
    ASSERT_NO_FATAL_FAILURE(presentOnScreen(shotWindow));
    const std::size_t taken = capturer->requests().size();
    click(client, pixel.x, pixel.y);
    ASSERT_TRUE(waitOnScreen([&] {
      settle();
      return capturer->requests().size() > taken && model->stage() == Stage::hidden();
    })) << "nothing was captured";
    EXPECT_EQ(capturer->requests().back().target, ScreenshotTarget(WindowTarget{WindowID{desktop}}));
  }
}

// A program that drew its window once and repaints only at its next Expose: the overlays come in over
// the window, and a shot of it taken while they show holds what it drew, not them.
TEST_F(AreaPixelsOnScreenTest, AWindowBeneathTheOverlaysIsTakenAsItDrewItself) {
  constexpr std::uint32_t drawn = 0x00A0F0;
  const xcb_window_t drawnOnce = client.create({.rect = {200, 150, 300, 200}, .title = "Drawn once"});
  const std::uint32_t noBackground = XCB_BACK_PIXMAP_NONE;
  xcb_change_window_attributes(client.xcb(), drawnOnce, XCB_CW_BACK_PIXMAP, &noBackground);
  client.fill(drawnOnce, 300, 200, drawn);
  client.sync();
  ASSERT_NO_FATAL_FAILURE(presentOnScreen(shotWindow));
  const auto shot = screen->captureNow({WindowTarget{WindowID{drawnOnce}}, false, false});
  ASSERT_TRUE(shot.has_value()) << shot.error().reason();
  const PixelImage& pixels = dynamic_cast<const LiveShotPicture&>(*shot->picture).pixels();
  ASSERT_EQ(pixels.width, 300);
  ASSERT_EQ(pixels.height, 200);
  std::int64_t unlike = 0;
  for (std::int64_t y = 0; y < pixels.height; ++y) {
    for (std::int64_t x = 0; x < pixels.width; ++x) {
      const std::uint8_t* pixel = pixels.bgra.bytes().data() + y * pixels.bytesPerRow + x * 4;
      if (((std::uint32_t{pixel[2]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[0]) != drawn) ++unlike;
    }
  }
  EXPECT_EQ(unlike, 0);
}

}  // namespace
}  // namespace quorvel::testing
