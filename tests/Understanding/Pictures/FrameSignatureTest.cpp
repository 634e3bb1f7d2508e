/*
 * Checks FrameSignature, which cuts a picture into square blocks and keeps a brightness sum and a
 * pixel count for each, so that two frames can be compared block by block. The helpers build BGRA
 * pictures in memory, signature() turns them into signatures, and the tests look at the sums and
 * counts or at the largest change between two signatures. Small pictures have their results worked
 * out by hand. For larger ones perPixelSignature() computes the same sums in the plainest way, and
 * both must agree exactly.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "Understanding/Pictures/FrameSignature.h"

namespace quorvel {
namespace {

// The fields follow the byte order of a pixel in memory, so a brace list reads blue, green, red,
// alpha: {0, 0, 255, 255} is opaque red.
struct Colour {
  std::uint8_t blue, green, red, alpha;
};

// A picture of one colour; the padding bytes of each row hold 0xAB.
PixelImage filled(std::int64_t width, std::int64_t height, Colour colour, std::int64_t padding = 0) {
  // The distance between rows includes the padding: 20 pixels with 12 bytes of padding give 92
  // bytes. Pixel addresses must use this stride, not 4 * width.
  const std::int64_t bytesPerRow = 4 * width + padding;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bytesPerRow * height), 0xAB);
  for (std::int64_t y = 0; y < height; ++y) {
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = &bytes[static_cast<std::size_t>(y * bytesPerRow + 4 * x)];
      pixel[0] = colour.blue;
      pixel[1] = colour.green;
      pixel[2] = colour.red;
      pixel[3] = colour.alpha;
    }
  }
  return PixelImage{width, height, bytesPerRow, PixelBytes(std::move(bytes))};
}

// Changes one pixel in place. The position must lie inside the picture, since the index is
// computed without a check; an x past the width would land in the padding or the next row.
void setPixel(PixelImage& image, std::int64_t x, std::int64_t y, Colour colour) {
  std::uint8_t* pixel = &image.bgra.mutableBytes()[static_cast<std::size_t>(y * image.bytesPerRow + 4 * x)];
  pixel[0] = colour.blue;
  pixel[1] = colour.green;
  pixel[2] = colour.red;
  pixel[3] = colour.alpha;
}

constexpr Colour black{0, 0, 0, 255};
constexpr Colour white{255, 255, 255, 255};

// A failed make is recorded as a test failure, but the test goes on with an empty signature
// instead of reading a missing value.
FrameSignature signature(const PixelImage& image, std::int64_t block = FrameSignature::blockSize) {
  auto made = FrameSignature::make(image, block);
  EXPECT_TRUE(made.has_value());
  return made.value_or(FrameSignature{});
}

TEST(FrameSignature, InvalidPicturesHaveNoSignature) {
  // A 4 by 4 picture needs rows of 16 bytes and 64 bytes in all. Each case breaks one condition:
  // no width, no height, a row one byte too short, a buffer one byte too short.
  EXPECT_FALSE(FrameSignature::make(PixelImage{0, 4, 16, PixelBytes(std::vector<std::uint8_t>(64))}, 16));
  EXPECT_FALSE(FrameSignature::make(PixelImage{4, 0, 16, PixelBytes(std::vector<std::uint8_t>(64))}, 16));
  EXPECT_FALSE(FrameSignature::make(PixelImage{4, 4, 15, PixelBytes(std::vector<std::uint8_t>(64))}, 16));
  EXPECT_FALSE(FrameSignature::make(PixelImage{4, 4, 16, PixelBytes(std::vector<std::uint8_t>(63))}, 16));
}

TEST(FrameSignature, BrightnessOfOnePixel) {
  struct Case {
    Colour colour;
    std::uint32_t brightness;
  };
  // Brightness is (29 * blue + 150 * green + 77 * red) >> 8. The weights add up to 256, so white
  // stays 255. Pure red gives 77 * 255 = 19635, and shifted 76. The three pure colours add up to
  // only 253, since each is rounded down separately. The last case has alpha 0 and still gives
  // 255: alpha plays no part.
  const std::vector<Case> cases = {
      {white, 255},           {black, 0},
      {{0, 0, 255, 255}, 76}, {{0, 255, 0, 255}, 149},
      {{255, 0, 0, 255}, 28}, {{255, 255, 255, 0}, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(signature(filled(1, 1, c.colour)).sums, std::vector<std::uint32_t>{c.brightness});
  }
}

TEST(FrameSignature, BlocksAtTheEdgesCountTheirRealArea) {
  // With blocks of 16, a side of 17 leaves a strip one pixel wide. The four blocks cover 16 * 16,
  // 1 * 16, 16 * 1 and 1 * 1 pixels, and dividing by these counts keeps a thin edge block as
  // bright as a full one.
  const FrameSignature made = signature(filled(17, 17, white));
  EXPECT_EQ(made.columns, 2);
  EXPECT_EQ(made.rows, 2);
  EXPECT_EQ(made.counts, (std::vector<std::uint32_t>{256, 16, 16, 1}));
  EXPECT_EQ(made.sums, (std::vector<std::uint32_t>{256 * 255, 16 * 255, 16 * 255, 255}));
}

TEST(FrameSignature, BlockSizesBelowOneActAsOne) {
  PixelImage image = filled(3, 2, black);
  setPixel(image, 2, 1, white);
  const FrameSignature one = signature(image, 1);
  EXPECT_EQ(one.counts, std::vector<std::uint32_t>(6, 1));
  // Blocks are stored row by row: the pixel at column 2 of row 1, in a picture 3 wide, is entry 1
  // * 3 + 2 = 5.
  EXPECT_EQ(one.sums, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 255}));
  EXPECT_EQ(signature(image, 0), one);
  EXPECT_EQ(signature(image, -5), one);
}

TEST(FrameSignature, AHugeBlockSizeMakesOneBlock) {
  // Rounding up with width + block - 1 would overflow a signed 64-bit integer at this block size,
  // so the block count must be found without that sum.
  const FrameSignature made = signature(filled(3, 2, white), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(made.counts, std::vector<std::uint32_t>{6});
}

TEST(FrameSignature, RowPaddingIsNeverRead) {
  // The padding holds 0xAB, not white, so reading even one byte of it as a pixel would change a
  // sum.
  EXPECT_EQ(signature(filled(20, 20, white, 12)), signature(filled(20, 20, white)));
}

TEST(FrameSignature, BytesAreReadInPlace) {
  const PixelImage owned = filled(4, 4, white);
  const auto keeper = std::make_shared<PixelImage>(owned);
  // This picture views the bytes held by keeper and hands the shared pointer along with them, so
  // that the view has an owner. It must give the same signature as a picture that owns its bytes.
  const PixelImage borrowed{4, 4, 16, PixelBytes(keeper->bgra.bytes(), keeper)};
  EXPECT_EQ(signature(borrowed), signature(owned));
}

TEST(FrameSignature, Comparing) {
  const PixelImage dark = filled(16, 16, black);
  EXPECT_EQ(signature(dark).largestBlockChange(signature(dark)), 0.0);
  EXPECT_TRUE(signature(dark).isSamePicture(signature(dark), 0));

  // Signatures with different grids cannot be matched block by block, so the change is the full
  // 255 although every pixel is black. The next line gets there by block size: 8 instead of 16
  // makes four blocks out of one.
  EXPECT_EQ(signature(dark).largestBlockChange(signature(filled(32, 16, black))), 255.0);
  EXPECT_EQ(signature(dark).largestBlockChange(signature(dark, 8)), 255.0);

  PixelImage onePixel = dark;
  setPixel(onePixel, 3, 3, white);
  // One white pixel among 256 black ones raises the block's mean by 255 / 256 = 0.99609375, which
  // is below the threshold.
  EXPECT_EQ(signature(dark).largestBlockChange(signature(onePixel)), 0.99609375);
  EXPECT_TRUE(signature(dark).isSamePicture(signature(onePixel), FrameSignature::unchangedThreshold));

  const auto grey = [](std::uint8_t level) { return Colour{level, level, level, 255}; };
  const FrameSignature base = signature(filled(32, 16, grey(100)));
  PixelImage brighterBy5 = filled(32, 16, grey(100));
  PixelImage brighterBy4 = filled(32, 16, grey(100));
  // Only the right one of the two blocks is brightened. The result must be that block's change, 5,
  // and not the mean over the picture, which would be 2.5.
  for (std::int64_t y = 0; y < 16; ++y) {
    for (std::int64_t x = 16; x < 32; ++x) {
      setPixel(brighterBy5, x, y, grey(105));
      setPixel(brighterBy4, x, y, grey(104));
    }
  }
  EXPECT_EQ(base.largestBlockChange(signature(brighterBy5)), 5.0);
  // The change has no sign: going from bright to dark counts as much as the reverse.
  EXPECT_EQ(signature(brighterBy5).largestBlockChange(base), 5.0);
  EXPECT_FALSE(base.isSamePicture(signature(brighterBy5), FrameSignature::unchangedThreshold));
  EXPECT_EQ(base.largestBlockChange(signature(brighterBy4)), 4.0);
  // A change of 4 still passes as the same picture while 5 does not; these two cases hold the
  // threshold in place from both sides.
  EXPECT_TRUE(base.isSamePicture(signature(brighterBy4), FrameSignature::unchangedThreshold));
}

// The signature as first written, pixel by pixel, block by block: the reference for the fast one.
FrameSignature perPixelSignature(const PixelImage& image, std::int64_t block) {
  FrameSignature signature;
  // Division rounded up, so that a remainder gets a block of its own: width 37 with block 16 gives
  // 52 / 16 = 3 columns. The block must be at least 1 here.
  signature.columns = (image.width + block - 1) / block;
  signature.rows = (image.height + block - 1) / block;
  signature.sums.assign(static_cast<std::size_t>(signature.columns * signature.rows), 0);
  signature.counts.assign(signature.sums.size(), 0);
  const std::uint8_t* bytes = image.bgra.bytes().data();
  for (std::int64_t y = 0; y < image.height; ++y) {
    const std::uint8_t* row = bytes + y * image.bytesPerRow;
    for (std::int64_t column = 0; column < signature.columns; ++column) {
      const std::int64_t first = column * block;
      // The last column stops at the picture's edge. For width 37 it starts at 32 and ends at 32 +
      // min(16, 5) = 37.
      const std::int64_t last = first + std::min(block, image.width - first);
      std::uint64_t sum = 0;
      for (std::int64_t x = first; x < last; ++x) {
        // The shift is applied to each pixel before adding, and a faster method must round the
        // same way. Two pure blue pixels give 28 + 28 = 56, whereas shifting their total, 14790,
        // would give 57.
        sum += (29u * row[4 * x] + 150u * row[4 * x + 1] + 77u * row[4 * x + 2]) >> 8;
      }
      // Every row of pixels with the same y / block adds to the same entries, so sums and counts
      // build up over the height of a block.
      const auto index = static_cast<std::size_t>((y / block) * signature.columns + column);
      signature.sums[index] += static_cast<std::uint32_t>(sum);
      signature.counts[index] += static_cast<std::uint32_t>(last - first);
    }
  }
  return signature;
}

TEST(FrameSignature, EqualsThePerPixelSumsOnRandomFrames) {
  struct Case {
    std::int64_t width, height, padding, block;
  };
  // Edge blocks, padding, single pixels, and blocks taller than the 257 rows a column sum holds.
  const std::vector<Case> cases = {
      {1920, 1080, 0, 16}, {1366, 768, 8, 16}, {37, 29, 4, 16}, {1, 1, 0, 16},     {15, 3, 0, 1},
      {33, 700, 12, 600},  {5, 1000, 0, 1000}, {300, 20, 0, 7}, {64, 520, 0, 260},
  };
  // The fixed seed gives the same frames on each run, so a failure can be repeated.
  std::mt19937 random(43);
  for (const Case& c : cases) {
    const std::int64_t bytesPerRow = 4 * c.width + c.padding;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(bytesPerRow * c.height));
    // The tall frames white, so that their column sums reach exactly where a narrow sum would wrap.
    const bool white = c.height > 500;
    // White is the worst case for a sum down a column: 257 * 255 = 65535 just fits in 16 bits, and
    // one more row would wrap. Blocks of 260, 600 and 1000 rows go past that point.
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(white ? 255 : random());
    const PixelImage image{c.width, c.height, bytesPerRow, PixelBytes(std::move(bytes))};
    EXPECT_EQ(signature(image, c.block), perPixelSignature(image, c.block))
        << c.width << " x " << c.height << ", block " << c.block;
  }
}

TEST(FrameSignature, SignaturesWithoutBlocksAreUnchanged) {
  // Two empty signatures have the same grid and no block to compare, so the answer is 0, not the
  // 255 given for different grids.
  EXPECT_EQ(FrameSignature{}.largestBlockChange(FrameSignature{}), 0.0);
}

}  // namespace
}  // namespace quorvel
