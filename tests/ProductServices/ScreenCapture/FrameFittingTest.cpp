#include "ProductServices/ScreenCapture/FrameFitting.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorvel {
namespace {

TEST(FrameFittingTest, PicturesLandAsLargeAsFitsAndCentred) {
  const struct {
    std::int64_t width, height;
    int frameWidth, frameHeight;
    PixelRect placed;
  } cases[] = {
      {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
      {200, 100, 100, 100, {0, 25, 100, 50}},
      {100, 200, 100, 100, {25, 0, 50, 100}},
      {4000, 1, 100, 100, {0, 49, 100, 1}},
      {0, 10, 100, 50, {0, 0, 100, 50}},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(FrameFitting::placement(each.width, each.height, each.frameWidth, each.frameHeight), each.placed)
        << each.width << "x" << each.height;
  }
}

TEST(FrameFittingTest, AnotherSizeIsScaledOntoBlackAndTheFrameSizePassesUntouched) {
  FrameFitting fitting(4, 4);
  std::vector<std::uint8_t> red(4 * 2 * 4, 0);
  for (std::size_t pixel = 0; pixel < red.size(); pixel += 4) {
    red[pixel + 2] = 0xFF;
    red[pixel + 3] = 0xFF;
  }
  const PixelImage wide{4, 2, 16, PixelBytes(red)};
  const PixelImage fitted = fitting.fitted(wide);
  ASSERT_EQ(fitted.width, 4);
  ASSERT_EQ(fitted.height, 4);
  const auto bytes = fitted.bgra.bytes();
  for (int row = 0; row < 4; ++row) {
    const std::uint8_t redValue = bytes[static_cast<std::size_t>(row * 16 + 4 + 2)];
    EXPECT_EQ(redValue, row == 1 || row == 2 ? 0xFF : 0x00) << row;
  }
  const PixelImage square{4, 4, 16, PixelBytes(std::vector<std::uint8_t>(64, 7))};
  EXPECT_EQ(fitting.fitted(square).bgra.bytes().data(), square.bgra.bytes().data());
}

}  // namespace
}  // namespace quorvel
