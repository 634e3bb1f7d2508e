/*
 * Checks the arithmetic between monitors in root pixels and displays in points, with monitors
 * written by hand, so no X server takes part. MonitorLayout::displays() puts the primary first,
 * with its bottom-left corner as the origin and y growing upwards, and its result feeds layout(),
 * usableFrame() and areaPixels(). Areas given to areaPixels() count from their display's top-left
 * corner instead, and come back as whole root pixels. The last test sends a drag through
 * AreaSelection, VideoSource and areaPixels() in turn, to show that reading and recording agree on
 * the size.
 */
#include "ProductServices/X11/MonitorLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "CaptureBar/Geometry/AreaSelection.h"
#include "CaptureBar/GeometryPrinting.h"
#include "VideoRecorderModel/VideoSource.h"

namespace quorvel {
namespace {

using MonitorLayout::Monitor;

std::string described(const PixelRect& rect) {
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + " at " + std::to_string(rect.x) + ", " +
         std::to_string(rect.y);
}

// A 1920 × 1080 monitor at the root's origin and, to its right and 200 pixels lower, the primary
// 2560 × 1600 monitor; two pixels per point.
std::vector<MonitorLayout::Display> twoMonitors() {
  // The primary is given second, so that its move to the front shows, and the third monitor has no
  // area, so that its removal does.
  return MonitorLayout::displays(
      {Monitor{DisplayID{11}, false, {0, 0, 1920, 1080}}, Monitor{DisplayID{22}, true, {1920, 200, 2560, 1600}},
       Monitor{DisplayID{33}, false, {0, 0, 0, 0}}},
      2);
}

// For the left monitor at two pixels per point: x is (0 - 1920) / 2 = -960. Its top is 200 pixels,
// or 100 points, above the primary's top at 800, so at 900; less its height of 540 the bottom is
// 360.
TEST(MonitorLayout, ThePrimaryComesFirstAtTheOriginAndTheOthersFlipAtItsBottom) {
  const auto displays = twoMonitors();
  ASSERT_EQ(displays.size(), 2u) << "a monitor without area is left out";
  EXPECT_EQ(displays[0].description, DisplayDescription(DisplayID{22}, {0, 0, 1280, 800}, 2, 0));
  EXPECT_EQ(displays[1].description, DisplayDescription(DisplayID{11}, {-960, 360, 960, 540}, 2, 0));
  const DisplayLayout layout = MonitorLayout::layout(displays);
  EXPECT_EQ(layout.primary()->id, DisplayID{22});
  // The second monitor's top-left corner lies 100 points above the primary's in quartz space.
  EXPECT_EQ(layout.convert(ScreenRect{0, 0, 10, 10}, CoordinateSpace::display(DisplayID{11}),
                           CoordinateSpace::quartzGlobal()),
            (ScreenRect{-960, -100, 10, 10}));
}

// The scale of 0 passed here comes out as 1. The first monitor becomes the origin although it
// starts at root x 100, so the second lies at 900 - 100 = 800.
TEST(MonitorLayout, WithoutAPrimaryTheFirstMonitorLeads) {
  const auto displays = MonitorLayout::displays(
      {Monitor{DisplayID{1}, false, {100, 0, 800, 600}}, Monitor{DisplayID{2}, false, {900, 0, 800, 600}}}, 0);
  EXPECT_EQ(displays[0].description, DisplayDescription(DisplayID{1}, {0, 0, 800, 600}, 1, 0));
  EXPECT_EQ(displays[1].description.appKitFrame, (ScreenRect{800, 0, 800, 600}));
}

// The work area covers root rows 30 to 1770. The left monitor has rows 0 to 1080, which leaves
// 1050 pixels or 525 points, and its bottom stays at 360. The primary has rows 200 to 1800 and
// loses 30 at the bottom, so it starts 15 points up and is 785 high.
TEST(MonitorLayout, TheUsableFrameIsTheWorkAreaCutToTheDisplayUnderThePoint) {
  const auto displays = twoMonitors();
  const PixelRect workArea{0, 30, 4480, 1740};
  EXPECT_EQ(MonitorLayout::usableFrame(displays, {-500, 500}, workArea), (ScreenRect{-960, 360, 960, 525}));
  EXPECT_EQ(MonitorLayout::usableFrame(displays, {100, 100}, workArea), (ScreenRect{0, 15, 1280, 785}));
  EXPECT_EQ(MonitorLayout::usableFrame(displays, {-500, 0}, workArea), (ScreenRect{0, 15, 1280, 785}))
      << "a point outside every display: the primary";
  EXPECT_EQ(MonitorLayout::usableFrame(displays, {-500, 500}, std::nullopt), (ScreenRect{-960, 360, 960, 540}));
  // With no display there is no primary to fall back on, and the result is an empty rectangle.
  EXPECT_EQ(MonitorLayout::usableFrame({}, {0, 0}, workArea), ScreenRect{});
}

TEST(MonitorLayout, AreasBecomeWholeRootPixelsInsideTheirDisplay) {
  // Both displays are copied out of the temporary vector; a reference to its element would dangle
  // after this statement. The monitors start at root x 50, so a result that forgot the monitor's
  // offset would show.
  const auto scaleOne = MonitorLayout::displays({Monitor{DisplayID{1}, true, {50, 0, 100, 100}}}, 1)[0];
  const auto scaleTwo = MonitorLayout::displays({Monitor{DisplayID{1}, true, {50, 0, 200, 200}}}, 2)[0];
  // The display is held by reference, so the cases must not outlive the two displays above.
  struct Case {
    const char* what;
    const MonitorLayout::Display& display;
    ScreenRect area;
    std::optional<PixelRect> pixels;
  };
  // At scale 2, x is 50 + 10 * 2 = 70. In the case past the edge, 10.5 taken up to 11 plus a width
  // of 90 would end at 101 on a display of 100 pixels; the start goes back to 10, root 60, and the
  // width stays. A side of 0.4 points is 0.8 pixels at scale 2 and becomes one pixel, but at scale
  // 1 it gives nothing.
  const std::vector<Case> cases{
      {"inside", scaleOne, {10, 20, 30, 40}, PixelRect{60, 20, 30, 40}},
      {"at scale 2", scaleTwo, {10, 20, 30, 40}, PixelRect{70, 40, 60, 80}},
      {"clipped at the far edges", scaleOne, {90, 95, 30, 30}, PixelRect{140, 95, 10, 5}},
      {"clipped at the near edges", scaleOne, {-10, -10, 20, 20}, PixelRect{50, 0, 10, 10}},
      {"rounded one pixel past the edge keeps its size", scaleOne, {10.5, 0, 89.5, 10}, PixelRect{60, 0, 90, 10}},
      {"0.4 points at scale 1", scaleOne, {5, 5, 0.4, 0.4}, std::nullopt},
      {"0.4 points at scale 2", scaleTwo, {5, 5, 0.4, 0.4}, PixelRect{60, 10, 1, 1}},
      {"outside", scaleOne, {200, 0, 10, 10}, std::nullopt},
      {"no width", scaleOne, {10, 10, 0, 10}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(MonitorLayout::areaPixels(c.display, c.area), c.pixels) << c.what;
}

// An area dragged between device pixels, as the capture bar takes it, is read at its own pixels and
// recorded at their size made even, at every scale: one rounding for the read and the movie. Through
// points, a side comes back a hair over or under its count of pixels (194 pixels at 175 %: 193.99999...).
TEST(MonitorLayout, AnAreaDraggedBetweenDevicePixelsIsReadAndRecordedAtItsOwnSize) {
  for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    const auto display = MonitorLayout::displays({Monitor{DisplayID{1}, true, {0, 0, 2560, 1600}}}, scale)[0];
    const ScreenRect& frame = display.description.appKitFrame;
    int wrong = 0;
    for (std::int64_t start = 0; start < 40; ++start) {
      for (std::int64_t size = 4; size < 134; ++size) {
        // Top edge and height are derived from the two loop counters, which varies them without
        // more loops. The largest values reach 172 pixels across and 239 down, well inside the
        // display, so clipping never plays a part.
        const PixelRect dragged{start, (start * 37) % 101, size, size + start % 7};
        AreaSelection selection;
        selection.pointerDown({static_cast<double>(dragged.x) / scale, static_cast<double>(dragged.y) / scale},
                              display.description);
        selection.pointerDragged(
            {static_cast<double>(dragged.maxX()) / scale, static_cast<double>(dragged.maxY()) / scale});
        selection.pointerUp();
        ASSERT_TRUE(selection.rect.has_value());
        const ScreenRect& rect = *selection.rect;
        const auto source = VideoSource::fromOverlayDisplay(OverlayDisplay{1, frame.width, frame.height},
                                                            CaptureRect{rect.x, rect.y, rect.width, rect.height}, scale,
                                                            Uuid::random());
        ASSERT_TRUE(source.has_value() && source->display->sourceRect.has_value());
        const CaptureRect& recorded = *source->display->sourceRect;
        const auto read =
            MonitorLayout::areaPixels(display, ScreenRect{recorded.x, recorded.y, recorded.width, recorded.height});
        const PixelDimensions movie =
            source->outputSize({VideoCodec::h264, VideoFrameRate::fps60, VideoResolution::native});
        // Clearing the lowest bit rounds down to even, so 133 pixels become 132. The floor of 2 is
        // not reached here, as the sides start at 4.
        const PixelDimensions even{std::max(2, static_cast<int>(dragged.width) & ~1),
                                   std::max(2, static_cast<int>(dragged.height) & ~1)};
        // An empty read also compares unequal to the dragged area, so an area that yields nothing
        // counts as wrong.
        if (read != dragged || movie != even) {
          // Each scale tries 40 * 130 = 5200 areas; only the first three failures are written out,
          // and the check after the loops reports their number.
          if (++wrong <= 3) {
            ADD_FAILURE() << "at " << scale << ": " << described(dragged) << " is read as "
                          << (read ? described(*read) : "nothing") << " into a movie of " << movie.width << "x"
                          << movie.height;
          }
        }
      }
    }
    EXPECT_EQ(wrong, 0) << "areas read or recorded at another size at " << scale;
  }
}

}  // namespace
}  // namespace quorvel
