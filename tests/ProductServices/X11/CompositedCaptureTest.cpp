// Shots and the magnifier's stills under a real compositing manager (picom, drawing shadows): what our
// panels leave on the screen goes only with its next frame, it keeps every window off screen for itself,
// and where no picture is published it draws the desktop in a fill of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ProductServices/X11/LiveScreenPixelReader.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "Support/Eventually.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

constexpr std::uint32_t rootColour = 0x2C8955;
constexpr std::uint32_t windowBlue = 0x0000FF;
constexpr std::uint32_t barWhite = 0xFFFFFF;
constexpr std::uint32_t overlayDim = 0x202020;

class CompositedCaptureTest : public ScreenFixture {
 protected:
  CompositedCaptureTest() {
    setRootBackground(XCB_CW_BACK_PIXEL, rootColour);
    client.create({.rect = {100, 100, 300, 200}, .colour = windowBlue, .processID = otherProcess});
    startCompositor();
    desktop = shownAt(1000, 700);
    // Made once the manager runs, as the application's are at launch.
    capturer = std::make_shared<LiveScreenshotCapturer>(windows);
  }

  // 0xRRGGBB of each pixel the screen shows in the area now.
  std::vector<std::uint32_t> screen(const PixelRect& area) {
    const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        client.xcb(),
        xcb_get_image(client.xcb(), XCB_IMAGE_FORMAT_Z_PIXMAP, client.root(), static_cast<std::int16_t>(area.x),
                      static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                      static_cast<std::uint16_t>(area.height), 0xFFFFFFFF),
        nullptr));
    EXPECT_NE(image, nullptr);
    std::vector<std::uint32_t> colours(static_cast<std::size_t>(area.width * area.height));
    if (image == nullptr) return colours;
    std::memcpy(colours.data(), xcb_get_image_data(image.get()), colours.size() * 4);
    for (std::uint32_t& colour : colours) colour &= 0xFFFFFF;
    return colours;
  }

  DisplayID display() const { return LiveDisplayLister(windows->connection(), 1).currentLayout().displays.at(0).id; }

  Expected<CapturedShot, ScreenshotError> capture(ScreenshotTarget target) {
    ManualExecutor main;
    return *runUntilIdle(main, [&] { return capturer->capture({target, false, false}); });
  }

  std::shared_ptr<LiveWindowLister> windows = lister();
  std::shared_ptr<LiveScreenshotCapturer> capturer;
  // What the manager shows where no window lies.
  std::uint32_t desktop = 0;
};

// The dimming overlay and the capture bar above it hide together as a shot is confirmed, and the shot is
// taken at once: it is the screen as the manager draws it without them, their shadows included. picom
// draws a window that went in one more frame now and then, so each case is tried a few times.
TEST_F(CompositedCaptureTest, AShotTakenRightAfterOurPanelsHideHoldsNoneOfTheirPixels) {
  const PixelRect barRect{300, 250, 400, 60};
  const xcb_window_t overlay = ownPanel({0, 0, 1280, 800}, overlayDim);
  const xcb_window_t bar = ownPanel(barRect, barWhite);
  struct Case {
    const char* name;
    PixelRect area;
  };
  const Case cases[] = {{"the display", {0, 0, 1280, 800}}, {"an area around the bar", {250, 200, 500, 160}}};
  for (const Case& each : cases) {
    for (int attempt = 1; attempt <= 8; ++attempt) {
      SCOPED_TRACE(std::string(each.name) + ", attempt " + std::to_string(attempt));
      client.map(overlay);
      client.map(bar);
      ASSERT_TRUE(eventually([&] { return shownAt(500, 280) == barWhite && shownAt(1000, 700) == overlayDim; }))
          << "picom never showed the panels: it hung";
      // In one batch, as the application hides them.
      xcb_unmap_window(client.xcb(), overlay);
      xcb_unmap_window(client.xcb(), bar);
      client.sync();
      const auto shot = each.area.width == 1280
                            ? capture(DisplayTarget{display()})
                            : capture(AreaTarget{{double(each.area.x), double(each.area.y), double(each.area.width),
                                                  double(each.area.height)},
                                                 display()});
      ASSERT_TRUE(shot.has_value());
      ASSERT_TRUE(eventually([&] { return shownAt(500, 280) == desktop && shownAt(1000, 700) == desktop; }))
          << "picom never took the panels away: it hung";
      const std::vector<std::uint32_t> shown = screen(each.area);
      std::size_t differing = 0;
      for (std::int64_t y = 0; y < each.area.height; ++y) {
        for (std::int64_t x = 0; x < each.area.width; ++x) {
          if (colourAt(*shot, x, y) != shown[static_cast<std::size_t>(y * each.area.width + x)]) ++differing;
        }
      }
      EXPECT_EQ(differing, 0U);
    }
  }
}

// Over the bare desktop the overlay hides nothing but the desktop the manager draws, which the
// background of the root does not tell.
TEST_F(CompositedCaptureTest, TheMagnifierOverTheBareDesktopShowsTheDesktop) {
  ownPanel({0, 0, 1280, 800}, overlayDim);
  ASSERT_TRUE(eventually([&] { return shownAt(1000, 700) == overlayDim; })) << "picom never showed the overlay";
  LiveScreenPixelReader reader(capturer);
  const DisplayDescription description = LiveDisplayLister(windows->connection(), 1).currentLayout().displays.at(0);
  ManualExecutor main;
  runUntilIdle(main, [&] { return reader.freeze({description}); });
  const auto bare = reader.pixels(Magnifier({1000, 700}, description, std::nullopt));
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->centre(), desktop);
  const auto window = reader.pixels(Magnifier({250, 200}, description, std::nullopt));
  ASSERT_TRUE(window.has_value());
  EXPECT_EQ(window->centre(), windowBlue);
}

}  // namespace
}  // namespace quorvel::testing
