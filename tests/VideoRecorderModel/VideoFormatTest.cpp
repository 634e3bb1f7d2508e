#include "VideoRecorderModel/VideoFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvel {
namespace {

struct SizeCase {
  VideoResolution resolution;
  double width;
  double height;
  PixelDimensions expected;
};

TEST(VideoFormatTest, OutputSizeKeepsAspectWithinCapsAndEvenSides) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SizeCase cases[] = {
      {VideoResolution::native, 5120, 2880, {3840, 2160}},
      {VideoResolution::p1080, 2560, 1600, {1728, 1080}},
      {VideoResolution::p1080, 3000, 500, {1920, 320}},
      {VideoResolution::p720, 1080, 1920, {720, 1280}},
      {VideoResolution::p1080, 1440, 900, {1440, 900}},
      {VideoResolution::native, 1000.7, 501.3, {1000, 500}},
      {VideoResolution::native, 1, 1, {2, 2}},
      {VideoResolution::native, nan, 100, {2, 100}},
      {VideoResolution::native, std::numeric_limits<double>::infinity(), 7, {2, 6}},
      {VideoResolution::p720, 1e300, 4, {1280, 2}},
  };
  for (const SizeCase& sizeCase : cases) {
    EXPECT_EQ(outputSize(sizeCase.resolution, sizeCase.width, sizeCase.height), sizeCase.expected)
        << toString(sizeCase.resolution) << " " << sizeCase.width << "x" << sizeCase.height;
  }
}

struct RateCase {
  VideoCodec codec;
  VideoFrameRate frameRate;
  std::int64_t width;
  std::int64_t height;
  std::int64_t expected;
};

TEST(VideoFormatTest, AverageBitRateScalesWithPixelsWithinBounds) {
  constexpr auto big = std::numeric_limits<std::int64_t>::max();
  const RateCase cases[] = {
      {VideoCodec::h264, VideoFrameRate::fps30, 1920, 1080, 7'464'960},
      {VideoCodec::hevc, VideoFrameRate::fps30, 1920, 1080, 4'354'560},
      {VideoCodec::h264, VideoFrameRate::fps60, 1920, 1080, 11'943'936},
      {VideoCodec::hevc, VideoFrameRate::fps60, 1920, 1080, 6'967'296},
      {VideoCodec::hevc, VideoFrameRate::fps30, 1280, 720, 1'935'360},
      {VideoCodec::hevc, VideoFrameRate::fps30, 640, 480, 1'000'000},
      {VideoCodec::h264, VideoFrameRate::fps60, 5120, 2880, 60'000'000},
      {VideoCodec::h264, VideoFrameRate::fps30, 0, -5, 1'000'000},
      // A product beyond 64 bits saturates instead of wrapping to a negative rate.
      {VideoCodec::hevc, VideoFrameRate::fps30, big, big, 60'000'000},
      {VideoCodec::hevc, VideoFrameRate::fps30, big, 3, 60'000'000},
  };
  for (const RateCase& rateCase : cases) {
    const VideoFormat format{rateCase.codec, rateCase.frameRate, VideoResolution::native};
    EXPECT_EQ(format.averageBitRate(rateCase.width, rateCase.height), rateCase.expected)
        << toString(rateCase.codec) << " " << framesPerSecond(rateCase.frameRate) << " " << rateCase.width << "x"
        << rateCase.height;
  }
}

TEST(VideoFormatTest, RawValuesReadExactly) {
  EXPECT_EQ(videoCodecFromString("h264"), VideoCodec::h264);
  EXPECT_EQ(videoCodecFromString("HEVC"), std::nullopt);
  EXPECT_EQ(videoResolutionFromString("p720"), VideoResolution::p720);
  EXPECT_EQ(videoResolutionFromString("720p"), std::nullopt);
  EXPECT_EQ(videoFrameRateFromFramesPerSecond(60), VideoFrameRate::fps60);
  EXPECT_EQ(videoFrameRateFromFramesPerSecond(25), std::nullopt);
}

}  // namespace
}  // namespace quorvel
