#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <optional>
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

// The HEVC decoder makes its frame at the size the sequence parameter set gives, whatever the size
// property claims: 7600 × 7600 takes more than the limit in planes beside the pixels.
TEST(HeicDecoderTest, ACodedPictureIsCountedAtTheSizeItsParameterSetGives) {
  const std::string tile = testing::heicBytes(testing::filledPicture(256, 256, 0x2060E0FF));
  struct Case {
    std::string name;
    std::string coded;
    bool decodes;
  };
  const std::vector<Case> cases = {
      {"as coded", testing::codedAs(tile, {256, 256}), true},
      {"a parameter set giving 7600 x 7600", testing::codedAs(tile, {7600, 7600}), false},
      {"a unit in the data giving 7600 x 7600", testing::codedAs(tile, {7600, 7600, true}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decodeHeicBytes(testing::heicItems(c.coded, testing::heicTiles(1, 256, 256))).has_value(), c.decodes);
  }
}

// libheif makes every picture the primary one is made from at that picture's own size: an identity
// shows its source whole, a tile is decoded at its own size however the canvas divides, and a rotation
// makes the turned picture beside the one it turns. A 256 × 256 tile takes 4:2:0 planes; a canvas or a
// picture on its way to the caller takes 3 bytes a pixel in RGB planes, beside the 4 of each pixel.
TEST(HeicDecoderTest, EveryPictureThePrimaryOneIsMadeFromIsCountedAtItsOwnSize) {
  using testing::HeicItem;
  const std::string tile = testing::heicBytes(testing::filledPicture(256, 256, 0x2060E0FF));
  const auto gridOfTiles = [](int tilesPerSide, std::uint32_t canvas, bool rotated) {
    std::vector<HeicItem> items = testing::heicTiles(tilesPerSide * tilesPerSide, 256, 256);
    std::vector<int> tiles(items.size());
    std::iota(tiles.begin(), tiles.end(), 1);
    items.push_back(
        {"grid", canvas, canvas, testing::gridData(tilesPerSide, tilesPerSide, canvas, canvas), tiles, rotated});
    return items;
  };
  // The last item shown as it is, under a size property of 512 × 512.
  const auto identity = [](std::vector<HeicItem> items) {
    items.push_back({"iden", 512, 512, {}, {static_cast<int>(items.size())}, false});
    return items;
  };
  // The last item as the one tile of a grid of its size.
  const auto wholeGrid = [](std::vector<HeicItem> items, std::uint32_t canvas) {
    items.push_back(
        {"grid", canvas, canvas, testing::gridData(1, 1, canvas, canvas), {static_cast<int>(items.size())}, false});
    return items;
  };
  struct Case {
    std::string name;
    std::vector<HeicItem> items;
    std::optional<std::int64_t> decodedSide;
  };
  const std::vector<Case> cases = {
      {"an identity over a grid of 512 x 512", identity(gridOfTiles(2, 512, false)), 512},
      {"an identity over a grid of 9000 x 9000", identity(gridOfTiles(36, 9000, false)), std::nullopt},
      {"a grid of one tile claiming 8192 x 8192 on a canvas of 512 x 512",
       wholeGrid(testing::heicTiles(1, 8192, 8192), 512), std::nullopt},
      {"a grid of 512 x 512 turned a quarter", gridOfTiles(2, 512, true), 512},
      // Its canvas, the turned grid and the grid it turns at once: 9 bytes a pixel where the turn left
      // out counts 7.
      {"a grid of 6750 x 6750 turned a quarter inside a grid of one tile", wholeGrid(gridOfTiles(27, 6750, true), 6750),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decoded = decodeHeicBytes(testing::heicItems(tile, c.items));
    EXPECT_EQ(decoded.has_value(), c.decodedSide.has_value());
    if (!decoded || !c.decodedSide) continue;
    EXPECT_EQ(decoded->width, *c.decodedSide);
    EXPECT_EQ(decoded->height, *c.decodedSide);
    const std::uint8_t* pixel = decoded->bgra.bytes().data() + 100 * decoded->bytesPerRow + 4 * 100;
    EXPECT_NEAR(pixel[0], 0x20, 8);
    EXPECT_NEAR(pixel[1], 0x60, 8);
    EXPECT_NEAR(pixel[2], 0xE0, 8);
  }
}

}  // namespace
}  // namespace quorvel
