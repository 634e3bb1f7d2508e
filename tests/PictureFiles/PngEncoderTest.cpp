/*
 * Checks PNG writing by encoding generated pictures, looking at the colour type and density in the
 * file, and decoding it again to compare pixels. The picture is built so that padding and unused
 * alpha bytes hold noise, which would spoil the colour count if the encoder looked at them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PictureFiles/PictureDecoders.h"
#include "PictureFiles/PictureDensity.h"
#include "PictureFiles/PictureEncoders.h"

namespace quorvel {
namespace {

constexpr int pngEncoderWidth = 37;
constexpr int pngEncoderHeight = 19;
// 37 * 4 + 12 = 160 bytes, so rows are not packed and an encoder that ignores the row length reads
// wrong pixels.
constexpr int pngEncoderRowBytes = pngEncoderWidth * 4 + 12;

// Pixel n gets colour n % `colours`, spread over all three channels; the padding bytes past each row
// and the fourth byte of an opaque pixel hold noise that must not count as a colour.
PixelImage pngEncoderPicture(int colours, bool hasAlpha) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pngEncoderRowBytes * pngEncoderHeight), 0xA5);
  for (int y = 0; y < pngEncoderHeight; ++y) {
    for (int x = 0; x < pngEncoderWidth; ++x) {
      // The picture has 37 * 19 = 703 pixels, so even 257 colours all occur.
      const int colour = (y * pngEncoderWidth + x) % colours;
      std::uint8_t* pixel = bytes.data() + y * pngEncoderRowBytes + x * 4;
      // The first channel wraps at 256, so colours 0 and 256 share it; the second, 0 against 85,
      // keeps them apart.
      pixel[0] = static_cast<std::uint8_t>(colour * 7);
      pixel[1] = static_cast<std::uint8_t>(colour / 3);
      pixel[2] = static_cast<std::uint8_t>(255 - colour % 5);
      pixel[3] = static_cast<std::uint8_t>(hasAlpha ? 255 - x * 3 : x * 31);
    }
  }
  return {pngEncoderWidth, pngEncoderHeight, pngEncoderRowBytes, PixelBytes(std::move(bytes))};
}

TEST(PngEncoderTest, FewColoursGoInAPaletteOthersKeepTheirChannelsAndEveryPixelAndTheDensityComeBack) {
  struct Case {
    int colours;
    bool hasAlpha;
    int colourType;  // of the IHDR chunk: 3 palette, 2 RGB, 6 RGB with alpha
  };
  // 256 and 257 sit on either side of the largest palette. With alpha, 12 colours meet 37 alpha
  // values, which makes 444 distinct pixels.
  for (const Case& example : {Case{1, false, 3}, Case{256, false, 3}, Case{257, false, 2}, Case{12, true, 6}}) {
    SCOPED_TRACE(::testing::Message() << example.colours << " colours, alpha " << example.hasAlpha);
    const PixelImage picture = pngEncoderPicture(example.colours, example.hasAlpha);
    const auto png = PictureEncoders::encodePng({picture, example.hasAlpha, 144});
    ASSERT_TRUE(png);
    ASSERT_GT(png->size(), 26U);
    // The signature takes 8 bytes, the chunk's length and type 8, width and height 8 and the bit
    // depth 1, which puts the colour type at offset 25.
    EXPECT_EQ((*png)[25], example.colourType);
    // 144 dots per inch are 5669.29 per metre; stored as 5669 they read back as 143.993.
    EXPECT_NEAR(PictureDensity::dotsPerInch(*png).value_or(0), 144, 0.01) << "pixels per metre, rounded";

    const auto decoded = PictureDecoders::decodePngKeepingAlpha(*png);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->pixels.width, pngEncoderWidth);
    ASSERT_EQ(decoded->pixels.height, pngEncoderHeight);
    EXPECT_EQ(decoded->hasAlpha, example.hasAlpha);
    // Differences are counted, so a broken encoder gives one failure instead of thousands.
    int wrong = 0;
    for (int y = 0; y < pngEncoderHeight; ++y) {
      for (int x = 0; x < pngEncoderWidth; ++x) {
        const std::uint8_t* sent = picture.bgra.bytes().data() + y * pngEncoderRowBytes + x * 4;
        const std::uint8_t* back = decoded->pixels.bgra.bytes().data() + y * decoded->pixels.bytesPerRow + x * 4;
        // The fourth byte of an opaque pixel was noise and need not come back.
        const int channels = example.hasAlpha ? 4 : 3;
        for (int channel = 0; channel < channels; ++channel) wrong += sent[channel] != back[channel] ? 1 : 0;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace quorvel
