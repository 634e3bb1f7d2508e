#include "VideoRecorderModel/VideoSource.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace quorvel {
namespace {

VideoSource named(std::optional<std::string> appName, std::optional<std::string> windowTitle) {
  VideoSource source;
  source.appName = std::move(appName);
  source.windowTitle = std::move(windowTitle);
  return source;
}

TEST(VideoSourceTest, DisplayNameJoinsTrimmedDistinctNames) {
  struct Case {
    std::optional<std::string> appName;
    std::optional<std::string> windowTitle;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"  Mail \n", "Inbox", "Mail \u2013 Inbox"},
      {"Mail", "\u2003Mail\t", "Mail"},
      {std::nullopt, " Inbox ", "Inbox"},
      {"Mail", " \u00A0\u2028", "Mail"},
      {std::nullopt, std::nullopt, std::nullopt},
      {" ", "\n", std::nullopt},
      {"mail", "Mail", "mail \u2013 Mail"},
      // Canonically equivalent spellings are one name.
      {"Caf\u00E9", "Cafe\u0301", "Caf\u00E9"},
  };
  for (const Case& nameCase : cases) {
    EXPECT_EQ(named(nameCase.appName, nameCase.windowTitle).displayName(), nameCase.expected)
        << nameCase.appName.value_or("<none>") << " / " << nameCase.windowTitle.value_or("<none>");
  }
}

TEST(VideoSourceTest, PixelSizeUsesOnlyAUsableScale) {
  VideoSource source;
  source.widthPoints = 100;
  source.heightPoints = 50;
  source.pixelScale = 2;
  EXPECT_EQ(source.pixelWidth(), 200);
  EXPECT_EQ(source.pixelHeight(), 100);
  for (double scale : {0.0, -2.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
    source.pixelScale = scale;
    EXPECT_EQ(source.pixelWidth(), 100) << scale;
  }
  source.widthPoints = -5;
  source.pixelScale = 3;
  EXPECT_EQ(source.pixelWidth(), 0);
  source.widthPoints = 2560;
  source.heightPoints = 800;
  source.pixelScale = 2;
  EXPECT_EQ(source.outputSize({VideoCodec::hevc, VideoFrameRate::fps30, VideoResolution::p1080}),
            (PixelDimensions{1920, 600}));
}

// A window's pixels go to points over the scale and come back a hair either side (460 pixels at 175 %:
// 459.99999...); the movie takes the pixels the window has, made even.
TEST(VideoSourceTest, PixelsCarriedThroughPointsComeBackWhole) {
  VideoSource source;
  for (const double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
    source.pixelScale = scale;
    int wrong = 0;
    for (int pixels = 1; pixels <= 3840; ++pixels) {
      source.widthPoints = pixels / scale;
      if (source.pixelWidth() != pixels && ++wrong <= 3) ADD_FAILURE() << pixels << " pixels at " << scale;
    }
    EXPECT_EQ(wrong, 0) << scale;
  }
  source.widthPoints = 460 / 1.75;
  source.heightPoints = 263 / 1.75;
  source.pixelScale = 1.75;
  EXPECT_EQ(source.outputSize({VideoCodec::h264, VideoFrameRate::fps60, VideoResolution::native}),
            (PixelDimensions{460, 262}));
}

TEST(VideoSourceTest, BundleChecksAreExact) {
  VideoSource source;
  EXPECT_FALSE(source.isPictureInPicture());
  source.bundleID = std::string(VideoSource::pictureInPictureBundleID);
  EXPECT_TRUE(source.isPictureInPicture());
  source.bundleID = "com.apple.pipagent";
  EXPECT_FALSE(source.isPictureInPicture());

  source.bundleID = std::string(VideoSource::safariBundleID);
  source.display = VideoDisplayArea{1, std::nullopt};
  EXPECT_TRUE(source.isDisplay());
  EXPECT_FALSE(source.isSafariWindow());
  source.display.reset();
  source.windowID = 9;
  EXPECT_TRUE(source.isSafariWindow());
}

TEST(VideoSourceTest, SafariWindowNamePrefersTheExactTitle) {
  VideoSource source = named(std::nullopt, "Cleaned");
  EXPECT_EQ(source.safariWindowName(), "Cleaned");
  source.matchTitle = "";
  EXPECT_EQ(source.safariWindowName(), "");
  VideoSource other = source;
  other.matchTitle = "Raw | title";
  EXPECT_NE(other, source);
}

}  // namespace
}  // namespace quorvel
