#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TestPictures.h"
#include "VideoAnalysis/CaptureSize.h"
#include "VideoAnalysis/FrameAnalyzer.h"

namespace quorvel {
namespace {

using TestPictures::BgraPicture;
using TestPictures::BiPlanarPicture;

TestPictures::Bgra grey(std::uint8_t value) { return {value, value, value, 255}; }

std::optional<FrameStatistics> measured(PixelBufferView view, std::optional<PixelRect> excluding = std::nullopt) {
  return FrameAnalyzer::statistics(view, FrameAnalyzer::defaultGridSize, FrameAnalyzer::defaultInsetFraction,
                                   excluding);
}

TEST(FrameAnalyzerTest, OneBlackColourIsUniformAndAllBlackBlocks) {
  BgraPicture picture(64, 48, [](auto, auto) { return grey(0); });
  const auto statistics = measured(picture.view());
  ASSERT_TRUE(statistics);
  EXPECT_EQ(*statistics, (FrameStatistics{.width = 64,
                                          .height = 48,
                                          .uniqueColourEstimate = 1,
                                          .isUniform = true,
                                          .sampleCount = 60 * 46,
                                          .blackBlockShare = 1.0}));
}

TEST(FrameAnalyzerTest, FullHdLeftHalfBlackGivesHalfShareAndGridPoints) {
  BgraPicture picture(1920, 1080, [](std::int64_t x, auto) { return grey(x < 960 ? 0 : 200); });
  const auto statistics = measured(picture.view());
  ASSERT_TRUE(statistics);
  EXPECT_EQ(statistics->sampleCount, 64 * 64);
  EXPECT_DOUBLE_EQ(statistics->blackBlockShare, 0.5);
  EXPECT_EQ(statistics->uniqueColourEstimate, 2);
  EXPECT_FALSE(statistics->isUniform);
  EXPECT_FALSE(FrameAnalyzer::isMostlyBlack(statistics->blackBlockShare));

  // The first points lie at x = 89, 117, 145 and y = 50, 66, 81: a pixel changed there alone shows up.
  for (const auto& [x, y, seen] : {std::tuple{117, 66, true}, std::tuple{118, 66, false}, std::tuple{89, 81, true}}) {
    BgraPicture marked(1920, 1080, [&](std::int64_t px, std::int64_t py) {
      return grey(px == x && py == y ? 255 : px < 960 ? 0 : 200);
    });
    EXPECT_EQ(measured(marked.view())->uniqueColourEstimate, seen ? 3 : 2) << x << "," << y;
  }
}

TEST(FrameAnalyzerTest, EightColourKeysAreUniformNineAreNot) {
  // Keys differ in blue's upper bits only, so luminance moves by less than the deviation limit.
  const auto withKeys = [](int keys) {
    return BgraPicture(64, 64, [keys](std::int64_t x, auto) {
      return TestPictures::Bgra{static_cast<std::uint8_t>((x % keys) * 8), 100, 100, 255};
    });
  };
  auto eight = withKeys(8);
  auto nine = withKeys(9);
  EXPECT_TRUE(measured(eight.view())->isUniform);
  EXPECT_EQ(measured(nine.view())->uniqueColourEstimate, 9);
  EXPECT_FALSE(measured(nine.view())->isUniform);
  // The lowest three bits of a channel do not make a new key.
  BgraPicture nearlyOne(16, 16, [](std::int64_t x, auto) { return grey(static_cast<std::uint8_t>(64 + x % 8)); });
  EXPECT_EQ(measured(nearlyOne.view())->uniqueColourEstimate, 1);
}

TEST(FrameAnalyzerTest, BiPlanarLumaFollowsItsRange) {
  struct Case {
    std::uint32_t format;
    std::uint16_t code;
    double luminance;
  };
  for (const Case& c : {Case{PixelFormat::videoRange420, 16, 0.0}, Case{PixelFormat::videoRange420, 10, 0.0},
                        Case{PixelFormat::videoRange420, 235, 1.0}, Case{PixelFormat::videoRange420, 250, 1.0},
                        Case{PixelFormat::videoRange420, 126, 110.0 / 219.0}, Case{PixelFormat::fullRange420, 0, 0.0},
                        Case{PixelFormat::fullRange420, 255, 1.0}}) {
    BiPlanarPicture picture(c.format, 40, 30, [&](auto, auto) { return TestPictures::YCbCr{c.code, 128, 128}; });
    const auto statistics = measured(picture.view());
    ASSERT_TRUE(statistics);
    EXPECT_NEAR(statistics->luminanceMean, c.luminance, 1e-12) << c.code;
    EXPECT_EQ(statistics->uniqueColourEstimate, 1);
  }
  // Chroma makes colour keys: two hues of one luma are two keys.
  BiPlanarPicture hues(PixelFormat::fullRange420, 64, 64, [](std::int64_t x, auto) {
    return TestPictures::YCbCr{100, static_cast<std::uint16_t>(x < 32 ? 40 : 200), 128};
  });
  EXPECT_EQ(measured(hues.view())->uniqueColourEstimate, 2);
}

TEST(FrameAnalyzerTest, ExcludedRectangleKeepsRightAndBottomEdges) {
  // 3 x 3 reads every pixel; the excluded pixels are the bright ones.
  BgraPicture picture(3, 3, [](std::int64_t x, std::int64_t y) { return grey(x == 1 && y == 1 ? 255 : 0); });
  const auto inside = measured(picture.view(), PixelRect{1, 1, 1, 1});
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside->sampleCount, 8);
  EXPECT_EQ(inside->uniqueColourEstimate, 1);
  // The point (1, 1) lies on the right and bottom edges of (0, 0, 1, 1): it is read.
  EXPECT_EQ(measured(picture.view(), PixelRect{0, 0, 1, 1})->uniqueColourEstimate, 2);
  // Flipped sizes are standardised: (2, 2, -1, -1) is (1, 1, 1, 1).
  EXPECT_EQ(measured(picture.view(), PixelRect{2, 2, -1, -1})->sampleCount, 8);
  EXPECT_EQ(measured(picture.view(), PixelRect{1, 1, 0, 5})->sampleCount, 9);
  EXPECT_EQ(measured(picture.view(), PixelRect{0, 0, 3, 3}), std::nullopt);
  // Blocks whose points are all excluded count as black.
  BgraPicture bright(64, 64, [](auto, auto) { return grey(255); });
  EXPECT_DOUBLE_EQ(measured(bright.view(), PixelRect{0, 0, 32, 64})->blackBlockShare, 0.5);
}

TEST(FrameAnalyzerTest, TinyPicturesAndInsets) {
  BgraPicture one(1, 1, [](auto, auto) { return grey(9); });
  EXPECT_EQ(measured(one.view())->sampleCount, 1);
  BgraPicture two(2, 1, [](auto, auto) { return grey(9); });
  EXPECT_EQ(measured(two.view())->sampleCount, 2);

  // At 100 x 100 an inset of 0.25 leaves 50 x 50 points; 0.5 is capped there; negative and NaN are 0.
  BgraPicture square(100, 100, [](auto, auto) { return grey(9); });
  const auto countWith = [&](double inset) {
    return FrameAnalyzer::statistics(square.view(), 512, inset, std::nullopt)->sampleCount;
  };
  EXPECT_EQ(countWith(0.25), 50 * 50);
  EXPECT_EQ(countWith(0.5), 50 * 50);
  EXPECT_EQ(countWith(-1), 100 * 100);
  EXPECT_EQ(countWith(std::numeric_limits<double>::quiet_NaN()), 100 * 100);
}

TEST(FrameAnalyzerTest, UnmeasurablePicturesGiveNothing) {
  BgraPicture picture(8, 8, [](auto, auto) { return grey(9); });
  PixelBufferView shortRows = picture.view();
  shortRows.planes[0].bytesPerRow = 31;
  PixelBufferView shortMemory = picture.view();
  shortMemory.planes[0].size -= 1;
  PixelBufferView noMemory = picture.view();
  noMemory.planes[0].data = nullptr;
  PixelBufferView noSize = picture.view();
  noSize.height = 0;
  PixelBufferView tenBit = picture.view();
  tenBit.pixelFormat = PixelFormat::videoRange420TenBit;
  BiPlanarPicture planar(PixelFormat::videoRange420, 8, 8, [](auto, auto) {
    return TestPictures::YCbCr{50, 128, 128};
  });
  PixelBufferView onePlane = planar.view();
  onePlane.planeCount = 1;
  PixelBufferView emptyChroma = planar.view();
  emptyChroma.planes[1].height = 0;
  PixelBufferView shortChroma = planar.view();
  shortChroma.planes[1].size = 10;
  for (const PixelBufferView& view :
       {shortRows, shortMemory, noMemory, noSize, tenBit, onePlane, emptyChroma, shortChroma}) {
    EXPECT_EQ(measured(view), std::nullopt);
  }
  EXPECT_EQ(FrameAnalyzer::analyze(tenBit), FrameAnalyzer::Analysis{});

  // The memory form checks the rows against the bytes it was given.
  EXPECT_TRUE(FrameAnalyzer::statistics(picture.bytes, 8, 8, 32, 64, 0.04, std::nullopt));
  EXPECT_FALSE(FrameAnalyzer::statistics(std::span(picture.bytes).first(255), 8, 8, 32, 64, 0.04, std::nullopt));
  EXPECT_FALSE(FrameAnalyzer::statistics(picture.bytes, 8, 8, 28, 64, 0.04, std::nullopt));
}

TEST(FrameAnalyzerTest, OddSizedBiPlanarPicturesStayInsideTheirPlanes) {
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{3, 5}, std::pair{101, 77}}) {
    BiPlanarPicture picture(PixelFormat::videoRange420, width, height, [](auto, auto) {
      return TestPictures::YCbCr{200, 128, 128};
    });
    const auto statistics = measured(picture.view());
    ASSERT_TRUE(statistics);
    EXPECT_EQ(statistics->width, width);
    EXPECT_EQ(statistics->uniqueColourEstimate, 1);
  }
}

TEST(FrameAnalyzerTest, UniformAndBlackRules) {
  EXPECT_TRUE(FrameAnalyzer::isUniform(0.01, 8));
  EXPECT_FALSE(FrameAnalyzer::isUniform(0.0100001, 1));
  EXPECT_FALSE(FrameAnalyzer::isUniform(std::numeric_limits<double>::quiet_NaN(), 1));
  EXPECT_TRUE(FrameAnalyzer::isMostlyBlack(0.6));
  EXPECT_FALSE(FrameAnalyzer::isMostlyBlack(0.59));
}

TEST(CaptureSizeTest, EvenPixelsWithinTheLongSide) {
  using CaptureSize::Pixels;
  EXPECT_EQ(CaptureSize::pixels(1512, 982, 2, 3840), (Pixels{3024, 1964}));
  EXPECT_EQ(CaptureSize::pixels(3000, 2000, 2, 3840), (Pixels{3840, 2560}));
  EXPECT_EQ(CaptureSize::pixels(100, 50, 0, 3840), (Pixels{100, 50}));
  EXPECT_EQ(CaptureSize::pixels(100, 50, 1, 1), (Pixels{2, 2}));
  EXPECT_EQ(CaptureSize::pixels(3025, 10, 1, 3840), (Pixels{3024, 10}));
  EXPECT_EQ(CaptureSize::pixels(0, 10, 1, 3840), (Pixels{2, 10}));
  EXPECT_EQ(CaptureSize::pixels(std::numeric_limits<double>::quiet_NaN(), 1e308, 1e10, 3840), (Pixels{2, 3840}));
}

}  // namespace
}  // namespace quorvel
