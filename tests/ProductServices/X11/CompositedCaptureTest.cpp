// Shots and the magnifier's stills under a real compositing manager (picom, drawing shadows, and fading
// windows in and out): what our panels leave on the screen goes only with the manager's next frame, or its
// last one of a fade; it keeps every window off screen for itself, and where no picture is published it
// draws the desktop in a fill of its own. Also under a manager started after the capturer. Other windows
// keep drawing meanwhile, one far from our panels and one beneath the bar, as a video or a spinner does,
// and the manager shows each of their frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ProductServices/X11/LiveScreenPixelReader.h"
#include "ProductServices/X11/ShownDesktop.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Product/Logging.h"
#include "Support/Eventually.h"
#include "Support/X11/AnimatedWindow.h"
#include "X11/ScreenFixture.h"

namespace quorvel::testing {
namespace {

constexpr std::uint32_t rootColour = 0x2C8955;
constexpr std::uint32_t windowBlue = 0x0000FF;
constexpr std::uint32_t barWhite = 0xFFFFFF;
constexpr std::uint32_t overlayDim = 0x202020;
constexpr PixelRect wholeScreen{0, 0, 1280, 800};
constexpr PixelRect barRect{300, 250, 400, 60};
constexpr PixelRect farAnimation{1100, 40, 96, 96};
constexpr PixelRect animationBeneathTheBar{620, 230, 96, 96};

bool ranToItsLimit(const QuorvelCore::LogCapture& log) {
  return std::ranges::any_of(log.records(),
                             [](const auto& record) { return record.message.find("its limit") != std::string::npos; });
}

bool isAnimated(std::int64_t x, std::int64_t y) {
  return farAnimation.contains(double(x), double(y)) || animationBeneathTheBar.contains(double(x), double(y));
}

class CompositedCaptureTest : public ScreenFixture {
 protected:
  // `options`: picom's beyond drawing shadows.
  explicit CompositedCaptureTest(const std::vector<std::string>& options = {}) {
    setRootBackground(XCB_CW_BACK_PIXEL, rootColour);
    client.create({.rect = {100, 100, 300, 200}, .colour = windowBlue, .processID = otherProcess});
    startCompositor(options);
    far.awaitDrawing();
    beneathTheBar.awaitDrawing();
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
    return endedOn(main, [&] { return capturer->capture({target, false, false}); });
  }

  Expected<CapturedShot, ScreenshotError> capture(const PixelRect& area) {
    if (area == wholeScreen) return capture(DisplayTarget{display()});
    return capture(AreaTarget{
        {double(area.x), double(area.y), double(area.width), double(area.height)},
        display(),
    });
  }

  // The magnifier's still as the capture bar takes it, with the overlay shown.
  std::unique_ptr<LiveScreenPixelReader> frozenMagnifier() {
    auto reader = std::make_unique<LiveScreenPixelReader>(capturer);
    ManualExecutor main;
    endedOn(main, [&] { return reader->freeze({displayDescription()}); });
    return reader;
  }

  DisplayDescription displayDescription() const {
    return LiveDisplayLister(windows->connection(), 1).currentLayout().displays.at(0);
  }

  std::optional<std::uint32_t> magnified(LiveScreenPixelReader& reader, double x, double y) {
    const auto pixels = reader.pixels(Magnifier({x, y}, displayDescription(), std::nullopt));
    return pixels ? pixels->centre() : std::nullopt;
  }

  // The dimming overlay and the capture bar above it hide together as a shot is confirmed, and the shot
  // is taken at once: it is the screen as the manager draws it without them, their shadows included, but
  // for the windows that have drawn since. It waits for the manager alone, never to its limit for them.
  // picom draws a window that went in one more frame now and then, so each case is tried a few times.
  void expectShotsRightAfterOurPanelsHideHoldNoneOfThem(int attempts) {
    const xcb_window_t overlay = ownPanel(wholeScreen, overlayDim);
    const xcb_window_t bar = ownPanel(barRect, barWhite);
    for (const PixelRect& area : {wholeScreen, PixelRect{250, 200, 500, 160}}) {
      for (int attempt = 1; attempt <= attempts; ++attempt) {
        SCOPED_TRACE("area " + std::to_string(area.width) + " wide, attempt " + std::to_string(attempt));
        client.map(overlay);
        client.map(bar);
        ASSERT_TRUE(eventually([&] { return shownAt(500, 280) == barWhite && shownAt(1000, 700) == overlayDim; }))
            << "picom never showed the panels: it hung";
        // In one batch, as the application hides them.
        xcb_unmap_window(client.xcb(), overlay);
        xcb_unmap_window(client.xcb(), bar);
        client.sync();
        const QuorvelCore::LogCapture log;
        const auto shot = capture(area);
        ASSERT_TRUE(shot.has_value());
        EXPECT_FALSE(ranToItsLimit(log)) << "the shot waited for other windows' drawing";
        ASSERT_TRUE(eventually([&] { return shownAt(500, 280) == desktop && shownAt(1000, 700) == desktop; }))
            << "picom never took the panels away: it hung";
        const std::vector<std::uint32_t> shown = screen(area);
        std::size_t differing = 0;
        for (std::int64_t y = 0; y < area.height; ++y) {
          for (std::int64_t x = 0; x < area.width; ++x) {
            if (isAnimated(area.x + x, area.y + y)) continue;
            if (colourAt(*shot, x, y) != shown[static_cast<std::size_t>(y * area.width + x)]) ++differing;
          }
        }
        EXPECT_EQ(differing, 0U);
      }
    }
  }

  // Runs the task to its end on a main executor, with a job posted right behind the task's first turn,
  // as a timer or a key press comes while it runs; `ranFirst`: whether that job ran before the task ended.
  template <class MakeTask>
  auto endedWhileMainRuns(MakeTask makeTask, bool& ranFirst) {
    ManualExecutor main;
    const auto handle = spawn(main, std::move(makeTask));
    main.enqueue([&] { ranFirst = !handle.isFinished(); });
    return runToEnd(main, handle);
  }

  AnimatedWindow far{server.display(), farAnimation, otherProcess};
  AnimatedWindow beneathTheBar{server.display(), animationBeneathTheBar, otherProcess};
  std::shared_ptr<LiveWindowLister> windows = lister();
  std::shared_ptr<LiveScreenshotCapturer> capturer;
  // What the manager shows where no window lies.
  std::uint32_t desktop = 0;
};

// picom's sample configuration fades windows in and out over a third of a second.
class FadingCompositorCaptureTest : public CompositedCaptureTest {
 protected:
  FadingCompositorCaptureTest() : CompositedCaptureTest({"-f"}) {}
};

TEST_F(CompositedCaptureTest, AShotTakenRightAfterOurPanelsHideHoldsNoneOfTheirPixels) {
  expectShotsRightAfterOurPanelsHideHoldNoneOfThem(8);
}

TEST_F(FadingCompositorCaptureTest, AShotTakenRightAfterOurPanelsHideHoldsNoneOfTheirPixels) {
  expectShotsRightAfterOurPanelsHideHoldNoneOfThem(2);
}

// The interface goes on while a shot or the magnifier's freeze waits for the manager to take a panel of
// ours away, and what they then take holds nothing of it.
TEST_F(CompositedCaptureTest, TheMainThreadRunsWhileACaptureWaitsForTheManager) {
  const xcb_window_t bar = ownPanel(barRect, barWhite);
  ASSERT_TRUE(eventually([&] { return shownAt(500, 280) == barWhite; })) << "picom never showed the bar: it hung";
  client.unmap(bar);
  const auto shoot = [&] { return capturer->capture({DisplayTarget{display()}, false, false}); };
  bool ranWhileShooting = false;
  const auto shot = endedWhileMainRuns(shoot, ranWhileShooting);
  EXPECT_TRUE(ranWhileShooting) << "the shot held the main thread";
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(colourAt(*shot, 500, 280), desktop) << "where the bar was";

  // The shot's preview hides as the next overlay shows.
  ownPanel(wholeScreen, overlayDim);
  const xcb_window_t preview = ownPanel({900, 560, 300, 180}, barWhite);
  ASSERT_TRUE(eventually([&] { return shownAt(1000, 650) == barWhite && shownAt(50, 700) == overlayDim; }))
      << "picom never showed the overlay and the preview: it hung";
  // As the capture bar lists the windows each time it shows.
  ASSERT_TRUE(windows->listContent().has_value());
  client.unmap(preview);
  LiveScreenPixelReader reader(capturer);
  bool ranWhileFreezing = false;
  endedWhileMainRuns([&] { return reader.freeze({displayDescription()}); }, ranWhileFreezing);
  EXPECT_TRUE(ranWhileFreezing) << "the magnifier's freeze held the main thread";
  EXPECT_EQ(magnified(reader, 1000, 650), desktop) << "where the preview was";
}

// Over the bare desktop the overlay hides nothing but the desktop the manager draws, which the
// background of the root does not tell.
TEST_F(CompositedCaptureTest, TheMagnifierOverTheBareDesktopShowsTheDesktop) {
  ownPanel(wholeScreen, overlayDim);
  ASSERT_TRUE(eventually([&] { return shownAt(1000, 700) == overlayDim; })) << "picom never showed the overlay";
  const auto reader = frozenMagnifier();
  EXPECT_EQ(magnified(*reader, 1000, 700), desktop);
  EXPECT_EQ(magnified(*reader, 250, 200), windowBlue);
}

// The desktop put back beneath our panels is never one of them still fading out: not in the shot's
// preview's place after a shot taken as they faded, nor in the magnifier beneath the next overlay.
TEST_F(FadingCompositorCaptureTest, TheDesktopBeneathOurPanelsHoldsNoneOfThemFadingOut) {
  const xcb_window_t overlay = ownPanel(wholeScreen, overlayDim);
  const xcb_window_t bar = ownPanel(barRect, barWhite);
  ASSERT_TRUE(eventually([&] { return shownAt(500, 280) == barWhite && shownAt(1000, 700) == overlayDim; }))
      << "picom never showed the panels: it hung";
  xcb_unmap_window(client.xcb(), overlay);
  xcb_unmap_window(client.xcb(), bar);
  client.sync();
  ASSERT_TRUE(capture(wholeScreen).has_value());
  ownPanel({900, 560, 300, 180}, barWhite);
  ASSERT_TRUE(eventually([&] { return shownAt(1000, 650) == barWhite; })) << "picom never showed the preview";
  // As the capture bar lists the windows each time it shows.
  ASSERT_TRUE(windows->listContent().has_value());
  const auto shot = capture(wholeScreen);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(colourAt(*shot, 1000, 650), desktop) << "beneath the preview";

  client.map(overlay);
  ASSERT_TRUE(eventually([&] { return shownAt(50, 700) == overlayDim; })) << "picom never showed the overlay";
  const auto reader = frozenMagnifier();
  EXPECT_EQ(magnified(*reader, 50, 700), desktop);
  EXPECT_EQ(magnified(*reader, 1000, 650), desktop) << "beneath the preview";
}

// A window that leaves nothing to draw (InputOnly) holds no capture up at all.
TEST_F(CompositedCaptureTest, AWindowThatLeavesNothingToDrawHoldsNoShot) {
  const xcb_window_t input = xcb_generate_id(client.xcb());
  xcb_create_window(client.xcb(), 0, input, client.root(), 100, 500, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(client.xcb(), input);
  client.sync();
  const QuorvelCore::LogCapture log;
  client.unmap(input);
  ASSERT_TRUE(capture(wholeScreen).has_value());
  EXPECT_FALSE(ranToItsLimit(log));
  EXPECT_FALSE(log.messages("ProductServices").empty());
}

// A manager held up between two steps of a fade, longer than any quiet between frames, shows our panel
// half faded where it was: the shot does not take the manager for done, however long it has been quiet,
// but waits to its limit and says so. The test is the manager here, and stalls on cue.
class HeldUpManagerTest : public ScreenFixture {
 protected:
  HeldUpManagerTest() {
    actAsManager();
    setRootBackground(XCB_CW_BACK_PIXEL, rootColour);
  }
};

TEST_F(HeldUpManagerTest, AShotWaitsWhileOurPanelStillShowsHalfFaded) {
  constexpr std::uint32_t desktopGrey = 0x808080;
  constexpr std::uint32_t halfFaded = 0x909090;
  const PixelRect panel{400, 300, 300, 100};
  auto windows = lister();
  const auto capturer = std::make_shared<LiveScreenshotCapturer>(windows);
  const auto kept = ShownDesktop::of(server.display());
  ASSERT_NE(kept, nullptr);
  drawOnScreen(wholeScreen, desktopGrey);
  client.sync();
  ASSERT_TRUE(eventually([&] { return colourOf(kept->pixmap(), 550, 350) == desktopGrey; }))
      << "the desktop was never kept";
  const xcb_window_t ours = ownPanel(panel, barWhite);
  xcb_unmap_window(client.xcb(), ours);
  // The server shows the root's own background there at once; the manager draws its first fade step.
  drawOnScreen(panel, halfFaded);
  client.sync();

  const QuorvelCore::LogCapture log;
  ManualExecutor main;
  const DisplayID display = LiveDisplayLister(windows->connection(), 1).currentLayout().displays.at(0).id;
  const auto shot = endedOn(main, [&] { return capturer->capture({DisplayTarget{display}, false, false}); });
  ASSERT_TRUE(shot.has_value());
  EXPECT_TRUE(ranToItsLimit(log)) << "the shot took a stalled fade for the manager's last frame";
}

// A manager started after the capturer is watched from its start: the first shot under it waits as any
// other, and the desktop it shows is kept then, so that neither the magnifier nor a shot puts back a
// black box beneath our panels: not even beneath one that showed as the manager started, where the desktop
// is filled as the manager shows it elsewhere. Once it stops, shots no longer wait for it.
class CompositorStartedLaterTest : public ScreenFixture {
 protected:
  CompositorStartedLaterTest() {
    setRootBackground(XCB_CW_BACK_PIXEL, rootColour);
    client.create({.rect = {100, 100, 300, 200}, .colour = windowBlue, .processID = otherProcess});
    animation.awaitDrawing();
  }

  AnimatedWindow animation{server.display(), farAnimation, otherProcess};
};

TEST_F(CompositorStartedLaterTest, ItIsWatchedFromItsStartAndItsDesktopKept) {
  auto windows = lister();
  const auto capturer = std::make_shared<LiveScreenshotCapturer>(windows);
  const DisplayDescription description = LiveDisplayLister(windows->connection(), 1).currentLayout().displays.at(0);
  const auto shoot = [&] {
    ManualExecutor main;
    return endedOn(main, [&] { return capturer->capture({DisplayTarget{description.id}, false, false}); });
  };
  const PixelRect previewRect{900, 560, 300, 180};
  ownPanel(previewRect, barWhite);
  startCompositor();
  const std::uint32_t desktop = shownAt(1000, 400);
  ASSERT_NE(desktop, rootColour) << "picom drew the desktop in the root's colour: the case is not shown";

  const xcb_window_t bar = ownPanel(barRect, barWhite);
  ASSERT_TRUE(eventually([&] { return shownAt(500, 280) == barWhite; })) << "picom never showed the bar: it hung";
  xcb_unmap_window(client.xcb(), bar);
  client.sync();
  const auto shot = shoot();
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(colourAt(*shot, 500, 280), desktop) << "where the bar was";
  EXPECT_EQ(colourAt(*shot, 1000, 650), desktop) << "beneath the preview";

  ownPanel(wholeScreen, overlayDim);
  ASSERT_TRUE(eventually([&] { return shownAt(1000, 400) == overlayDim; })) << "picom never showed the overlay";
  // As the capture bar lists the windows each time it shows.
  ASSERT_TRUE(windows->listContent().has_value());
  LiveScreenPixelReader reader(capturer);
  ManualExecutor main;
  endedOn(main, [&] { return reader.freeze({description}); });
  const auto bare = reader.pixels(Magnifier({1000, 400}, description, std::nullopt));
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(bare->centre(), desktop);

  server.stopCompositor();
  const QuorvelCore::LogCapture log;
  ASSERT_TRUE(shoot().has_value());
  EXPECT_TRUE(log.messages("ProductServices").empty()) << "a shot waited for a manager that stopped";
}

// A manager started while our overlay covers the whole screen shows nothing of its desktop as it starts.
// As a recording begins, the overlay goes and the recording's chip shows at once: the place beneath the
// chip was never seen, and is filled as the manager shows the desktop elsewhere, not left black.
TEST_F(CompositorStartedLaterTest, BeneathAPanelThatShowedAsOurOverlayWentTheDesktopIsFilled) {
  const auto capturer = std::make_shared<LiveScreenshotCapturer>(lister());
  const xcb_window_t overlay = ownPanel(wholeScreen, overlayDim);
  startCompositor();
  ASSERT_TRUE(eventually([&] { return shownAt(1000, 400) == overlayDim; })) << "picom never showed the overlay";
  const auto kept = ShownDesktop::of(server.display());
  ASSERT_NE(kept, nullptr);
  xcb_unmap_window(client.xcb(), overlay);
  ownPanel({1190, 8, 80, 26}, barWhite);
  ASSERT_TRUE(eventually([&] { return shownAt(1000, 400) != overlayDim; })) << "picom never took the overlay away";
  const std::uint32_t desktop = shownAt(1000, 400);
  ASSERT_TRUE(eventually([&] { return colourOf(kept->pixmap(), 1000, 400) == desktop; }))
      << "the desktop where the overlay was was never kept";
  EXPECT_EQ(colourOf(kept->pixmap(), 1230, 20), desktop) << "beneath the chip";
}

}  // namespace
}  // namespace quorvel::testing
