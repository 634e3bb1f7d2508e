/*
 * Checks the square of 15 by 15 pixels that StillPixels cuts from a still around a pointer: its
 * edges, its scaling and its colour order. The stills are synthetic, each pixel's colour encoding
 * its own position, so a colour read from the square proves which source pixel it came from.
 */
#include "ProductServices/Shots/StillPixels.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorvel {
namespace {

// Each pixel's colour tells where it lies: red = x, green = y, blue = 7.
PixelImage numbered(std::int64_t width, std::int64_t height) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 4));
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      // Bytes lie blue, green, red, then a fourth left at zero. Positions must stay below 256 to
      // fit a byte; the widest still here is 200.
      std::uint8_t* pixel = bytes.data() + (y * width + x) * 4;
      pixel[0] = 7;
      pixel[1] = static_cast<std::uint8_t>(y);
      pixel[2] = static_cast<std::uint8_t>(x);
    }
  }
  return {width, height, width * 4, PixelBytes(std::move(bytes))};
}

// The colour numbered() gives that position, packed as 0xRRGGBB: at(60, 40) is 0x3C2807.
PixelColour at(std::int64_t x, std::int64_t y) { return PixelColour((x << 16) | (y << 8) | 7); }

TEST(StillPixels, ACornerPointerLeavesSevenRowsAndColumnsAbsent) {
  const PixelImage still = numbered(100, 50);
  const MagnifiedPixels topLeft = StillPixels::around(still, {100, 50}, 0, 0);
  const MagnifiedPixels bottomRight = StillPixels::around(still, {100, 50}, 99, 49);
  for (std::int64_t row = 0; row < 15; ++row) {
    for (std::int64_t column = 0; column < 15; ++column) {
      // The pointer's pixel sits in cell 7, so column c shows x = c - 7 here, and columns 0 to 6
      // fall left of the still.
      const bool inTopLeft = row >= 7 && column >= 7;
      EXPECT_EQ(topLeft.colour(column, row).has_value(), inTopLeft) << column << "," << row;
      // Here column c shows x = 92 + c, so column 7 is the last one inside, at x = 99.
      const bool inBottomRight = row <= 7 && column <= 7;
      EXPECT_EQ(bottomRight.colour(column, row).has_value(), inBottomRight) << column << "," << row;
    }
  }
  EXPECT_EQ(topLeft.centre(), at(0, 0));
  EXPECT_EQ(bottomRight.centre(), at(99, 49));
  EXPECT_EQ(topLeft.colour(14, 14), at(7, 7));
}

TEST(StillPixels, AStillTwiceTheNominalSizeDoublesThePointer) {
  const MagnifiedPixels pixels = StillPixels::around(numbered(200, 100), {100, 50}, 30, 20);
  // 200 pixels over a nominal 100 make a scale of 2, so the pointer (30, 20) lands on pixel (60,
  // 40). The first cell lies 7 pixels before it each way, at (53, 33): the square counts pixels of
  // the still, not nominal points.
  EXPECT_EQ(pixels.centre(), at(60, 40));
  EXPECT_EQ(pixels.colour(0, 0), at(53, 33));
}

TEST(StillPixels, ColoursAreRedGreenBlueFromTheStillsBytes) {
  std::vector<std::uint8_t> red{0, 0, 255, 255};
  const PixelImage still{1, 1, 4, PixelBytes(std::move(red))};
  EXPECT_EQ(StillPixels::around(still, {1, 1}, 0, 0).centre(), 0xFF0000u);
}

TEST(StillPixels, APointerWhollyOffTheStillGivesASquareWithoutColours) {
  // The square would span 93 to 107 both ways, past the last pixel at 19.
  const MagnifiedPixels pixels = StillPixels::around(numbered(20, 20), {20, 20}, 100, 100);
  EXPECT_EQ(pixels.across, 15);
  EXPECT_TRUE(std::ranges::none_of(pixels.colours, [](const auto& colour) { return colour.has_value(); }));
}

}  // namespace
}  // namespace quorvel
