#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "PictureFiles/PictureDecoders.h"
#include "TextPicture.h"

namespace quorvel {
namespace {

std::optional<PixelImage> decodeHeicBytes(const std::string& bytes) {
  return PictureDecoders::decodeHeic(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A grid holds its whole canvas in 4:2:0 planes, 1.5 bytes a pixel, beside the 4 bytes of each decoded
// pixel: 9000 × 9000 fits the pixel count but not the memory limit that way. libheif makes the canvas
// at the grid's own size, whatever the size property claims.
TEST(HeicDecoderTest, AGridIsCountedAtItsCanvasAndRefusedBeyondTheMemoryLimit) {
  const std::string tile = testing::heicBytes(testing::filledPicture(256, 256, 0x2060E0FF));
  struct Case {
    int tilesPerSide;
    std::uint32_t canvas;
    std::uint32_t claimed;
    bool decodes;
  };
  const std::vector<Case> cases = {
      {2, 512, 512, true},
      {2, 500, 500, true},
      {36, 9000, 9000, false},
      {36, 9000, 512, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tilesPerSide << " tiles a side, canvas " << c.canvas << ", claiming "
                                      << c.claimed);
    const auto decoded = decodeHeicBytes(
        testing::heicGrid(tile, c.tilesPerSide, c.tilesPerSide, c.canvas, c.canvas, c.claimed, c.claimed));
    EXPECT_EQ(decoded.has_value(), c.decodes);
    if (!decoded || !c.decodes) continue;
    EXPECT_EQ(decoded->width, c.canvas);
    EXPECT_EQ(decoded->height, c.canvas);
    const std::uint8_t* pixel =
        decoded->bgra.bytes().data() + (c.canvas - 1) * decoded->bytesPerRow + 4 * (c.canvas - 1);
    EXPECT_NEAR(pixel[0], 0x20, 8);
    EXPECT_NEAR(pixel[1], 0x60, 8);
    EXPECT_NEAR(pixel[2], 0xE0, 8);
  }
}

}  // namespace
}  // namespace quorvel
