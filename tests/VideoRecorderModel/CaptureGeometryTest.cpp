#include <gtest/gtest.h>

#include <limits>

#include "VideoRecorderModel/OwnWindows.h"
#include "VideoRecorderModel/VideoSource.h"

namespace quorvel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();
const Uuid someID = Uuid::random();
const OverlayDisplay display{7, 1440, 900};

TEST(OverlayDisplaySourceTest, WholeDisplay) {
  const auto source = VideoSource::fromOverlayDisplay(display, std::nullopt, 2, someID);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->id, someID);
  EXPECT_EQ(source->widthPoints, 1440);
  EXPECT_EQ(source->heightPoints, 900);
  EXPECT_EQ(source->pixelScale, 2);
  EXPECT_EQ(source->display, (VideoDisplayArea{7, std::nullopt}));
  EXPECT_FALSE(source->windowID || source->appName || source->windowTitle || source->bundleID || source->matchTitle);
}

TEST(OverlayDisplaySourceTest, AreaIsClampedToTheDisplay) {
  struct Case {
    CaptureRect area;
    std::optional<CaptureRect> expected;
  };
  const Case cases[] = {
      {{-10, -10, 100, 100}, CaptureRect{0, 0, 90, 90}},
      {{1400, 100, 200, 50}, CaptureRect{1400, 100, 40, 50}},
      {{2000, 100, 50, 50}, std::nullopt},
      {{10, 10, 0.5, 50}, std::nullopt},
      {{1439.5, 10, 10, 50}, std::nullopt},
      {{nan, 0, 10, 10}, std::nullopt},
      {{0, 0, infinity, 10}, std::nullopt},
      {{0, 0, -10, 10}, std::nullopt},
  };
  for (const Case& areaCase : cases) {
    const auto source = VideoSource::fromOverlayDisplay(display, areaCase.area, 1, someID);
    ASSERT_EQ(source.has_value(), areaCase.expected.has_value()) << areaCase.area.x << "," << areaCase.area.width;
    if (!source) continue;
    EXPECT_EQ(source->display->sourceRect, areaCase.expected);
    EXPECT_EQ(source->widthPoints, areaCase.expected->width);
    EXPECT_EQ(source->heightPoints, areaCase.expected->height);
  }
}

TEST(OverlayDisplaySourceTest, UnusableDisplayOrScale) {
  for (const OverlayDisplay& bad : {OverlayDisplay{1, 0, 900}, OverlayDisplay{1, 1440, nan},
                                    OverlayDisplay{1, infinity, 900}, OverlayDisplay{1, 0.5, 900}}) {
    EXPECT_FALSE(VideoSource::fromOverlayDisplay(bad, std::nullopt, 1, someID));
  }
  for (double scale : {0.0, -2.0, infinity, nan}) {
    EXPECT_EQ(VideoSource::fromOverlayDisplay(display, std::nullopt, scale, someID)->pixelScale, 1) << scale;
  }
}

TEST(OverlayWindowSourceTest, NamesAreCleanedAndInvisibleOnesDropped) {
  const OverlayWindow window{42, "Inbox | ann@mail.example.org\n", " \t\u200B\u00A0", "", 800, 600};
  const VideoSource source = VideoSource::fromOverlayWindow(window, 0, 0, nan, someID);
  EXPECT_EQ(source.windowTitle, "Inbox / <email>");
  EXPECT_EQ(source.appName, std::nullopt);
  EXPECT_EQ(source.bundleID, std::nullopt);
  EXPECT_EQ(source.windowID, 42u);
  EXPECT_EQ(source.widthPoints, 800);
  EXPECT_EQ(source.heightPoints, 600);
  EXPECT_EQ(source.pixelScale, 1);
  EXPECT_FALSE(source.display || source.matchTitle);
}

TEST(OverlayWindowSourceTest, ContentSizeAndLimits) {
  const OverlayWindow window{1, std::string(100, 't'), std::string(50, 'a'), "org.example.app", 800, 600};
  const VideoSource source = VideoSource::fromOverlayWindow(window, 780, 560, 2, someID);
  EXPECT_EQ(source.windowTitle, std::string(77, 't') + "...");
  EXPECT_EQ(source.appName, std::string(37, 'a') + "...");
  EXPECT_EQ(source.bundleID, "org.example.app");
  EXPECT_EQ(source.widthPoints, 780);
  EXPECT_EQ(source.heightPoints, 560);
  EXPECT_EQ(VideoSource::fromOverlayWindow(window, 780, 0, 2, someID).widthPoints, 800);
}

TEST(OwnWindowsTest, ExcludedAndKeptPositions) {
  EXPECT_EQ(OwnWindows::excluded({5, 9, 5}, 5), (std::vector<std::size_t>{0, 2}));
  EXPECT_EQ(OwnWindows::excluded({5, 9}, 3), std::nullopt);
  EXPECT_EQ(OwnWindows::excluded({}, 3), std::nullopt);
  EXPECT_EQ(OwnWindows::kept({5, std::nullopt, 5, 9, 5, 5}, {0, 0, 3, 0, 0}, 5), (std::vector<std::size_t>{0, 4}));
  EXPECT_TRUE(OwnWindows::kept({}, {}, 5).empty());
}

}  // namespace
}  // namespace quorvel
