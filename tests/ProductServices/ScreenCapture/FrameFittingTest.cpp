/*
 * Checks how pictures are fitted into a frame of fixed size, first as plain geometry and then on
 * real pixels. `placement` only works out the rectangle a picture lands in, while `fitted`
 * produces the frame, black where the picture doesn't reach. Pixel tests use pictures with known
 * colours, so a shifted, resampled or missing pixel can be told from its value.
 */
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
      // Less than a pixel short of the frame: it fills it.
      {799, 599, 800, 600, {0, 0, 800, 600}},
      {1597, 1201, 798, 600, {0, 0, 798, 600}},
      // A pixel and a half short: a thin bar of black is the shapes' own difference.
      {1601, 1199, 800, 598, {0, 0, 799, 598}},
      {0, 10, 100, 50, {0, 0, 100, 50}},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(FrameFitting::placement(each.width, each.height, each.frameWidth, each.frameHeight), each.placed)
        << each.width << "x" << each.height;
  }
}

// A picture whose pixel (x, y) is blue x, green y and red 0x80: a copy shows where each pixel went, and
// any black shows as red 0.
PixelImage coordinatePicture(int width, int height) {
  // Four bytes a pixel in the order blue, green, red, alpha, with no padding between rows.
  // Coordinates must stay below 256 to fit a byte.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* pixel = bytes.data() + (y * width + x) * 4;
      pixel[0] = static_cast<std::uint8_t>(x);
      pixel[1] = static_cast<std::uint8_t>(y);
      pixel[2] = 0x80;
      pixel[3] = 0xFF;
    }
  }
  return {width, height, width * 4, PixelBytes(std::move(bytes))};
}

TEST(FrameFittingTest, AnOddLastColumnOrRowIsLeftOutAndANearFitFillsTheFrame) {
  // A picture that equals the frame, or exceeds it by one column, one row or both, is copied pixel
  // by pixel. Others are scaled: 10 x 7 into 6 x 4 shrinks to about 5.7 x 4, less than a pixel
  // short, so it fills the width too.
  enum class Outcome { copied, filled };
  const struct {
    int width, height, frameWidth, frameHeight;
    Outcome expected;
  } cases[] = {
      {7, 5, 6, 4, Outcome::copied}, {7, 4, 6, 4, Outcome::copied}, {6, 5, 6, 4, Outcome::copied},
      {6, 4, 6, 4, Outcome::copied}, {9, 5, 8, 4, Outcome::copied}, {10, 7, 6, 4, Outcome::filled},
      {5, 3, 6, 4, Outcome::filled}, {9, 7, 6, 4, Outcome::filled}, {11, 7, 6, 4, Outcome::filled},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(::testing::Message() << each.width << "x" << each.height << " into " << each.frameWidth << "x"
                                      << each.frameHeight);
    FrameFitting fitting(each.frameWidth, each.frameHeight);
    const PixelImage fitted = fitting.fitted(coordinatePicture(each.width, each.height));
    // Stops the test on a wrong size, because the loops below index the pixels by the frame's
    // size.
    ASSERT_EQ(fitted.width, each.frameWidth);
    ASSERT_EQ(fitted.height, each.frameHeight);
    for (int y = 0; y < each.frameHeight; ++y) {
      for (int x = 0; x < each.frameWidth; ++x) {
        const std::uint8_t* pixel = fitted.bgra.bytes().data() + y * fitted.bytesPerRow + x * 4;
        if (each.expected == Outcome::copied) {
          EXPECT_EQ(pixel[0], x) << "at " << x << ", " << y << ": the picture is copied as it is, not resampled";
          EXPECT_EQ(pixel[1], y) << "at " << x << ", " << y;
        } else {
          // The picture's red is 0x80 throughout. Scaling may shift it a little, but black mixed
          // in at an edge would pull it well below 0x70.
          EXPECT_GT(pixel[2], 0x70) << "at " << x << ", " << y << ": no black line from rounding";
        }
      }
    }
  }
}

TEST(FrameFittingTest, AnotherSizeIsScaledOntoBlackAndTheFrameSizePassesUntouched) {
  // The 4 x 2 picture already has the frame's width, so it keeps its size and lands (4 - 2) / 2 =
  // 1 row down: rows 1 and 2 are red, rows 0 and 3 black.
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
    // Red byte of the second pixel in the row: 16 bytes a row, 4 for the pixel before it, and 2
    // for blue and green.
    const std::uint8_t redValue = bytes[static_cast<std::size_t>(row * 16 + 4 + 2)];
    EXPECT_EQ(redValue, row == 1 || row == 2 ? 0xFF : 0x00) << row;
  }
  const PixelImage square{4, 4, 16, PixelBytes(std::vector<std::uint8_t>(64, 7))};
  // Compares addresses, not contents: a picture of the frame's size must come back with the same
  // buffer, without a copy.
  EXPECT_EQ(fitting.fitted(square).bgra.bytes().data(), square.bgra.bytes().data());
}

}  // namespace
}  // namespace quorvel
