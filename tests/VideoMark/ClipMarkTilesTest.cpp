/*
 * Checks the mark tiles kept as text in tables: the codec that packs them, the completeness of
 * both tables, and that a tile from the table equals the one drawn at run time. The codec writes
 * runs of equal pixels, each a count byte and four pixel bytes, and wraps them in Base64. Decoding
 * needs the expected pixel count and gives nothing when the text does not fit it exactly.
 */
#include <gtest/gtest.h>

#include "GuiApplication.h"
#include "VideoMark/ClipMarkImage.h"
#include "VideoMark/ClipMarkTileCodec.h"
#include "VideoMark/ClipMarkTiles.h"
#include "QuorvelCore/Text/Base64.h"

namespace quorvel {
namespace {

TEST(ClipMarkTileCodecTest, RunsOfUpTo255Pixels) {
  std::vector<std::uint8_t> pixels;
  for (int pixel = 0; pixel < 600; ++pixel) pixels.insert(pixels.end(), {7, 8, 9, 10});
  const std::string text = ClipMarkTileCodec::encode(pixels);
  EXPECT_EQ(ClipMarkTileCodec::decode(text, 600), pixels);
  const std::vector<std::uint8_t> runs = *Base64::decode(text);
  // A count byte holds at most 255, so 600 equal pixels split into runs of 255, 255 and 90.
  EXPECT_EQ(runs, (std::vector<std::uint8_t>{255, 7, 8, 9, 10, 255, 7, 8, 9, 10, 90, 7, 8, 9, 10}));

  EXPECT_EQ(ClipMarkTileCodec::encode(std::vector<std::uint8_t>{1, 2, 3, 4}), "AQECAwQ=");
  EXPECT_EQ(ClipMarkTileCodec::encode(std::vector<std::uint8_t>{}), "");
  EXPECT_EQ(ClipMarkTileCodec::decode("AQECAwQ=", 1), (std::vector<std::uint8_t>{1, 2, 3, 4}));
  // Among the refused inputs are a pixel count that is too high or negative, a text without its
  // padding and one broken by a newline.
  for (const auto& [text, pixelCount] :
       {std::pair{"AQECAwQ=", 2}, std::pair{"AQECAwQF", 1}, std::pair{"AAECAwQ=", 0}, std::pair{"AQECAwQ", 1},
        std::pair{"AQEC\nAwQ=", 1}, std::pair{"AQECAwQ=", -1}}) {
    EXPECT_EQ(ClipMarkTileCodec::decode(text, pixelCount), std::nullopt) << text << " " << pixelCount;
  }
}

TEST(ClipMarkTilesTest, EveryTableEntryDecodesToItsBox) {
  EXPECT_EQ(ClipMarkTiles::textHeights().size(), 13u);
  EXPECT_EQ(ClipMarkTiles::glyphHeights().size(), 20u);
  for (const auto& [table, heights, widthInHeights] :
       {std::tuple{ClipMarkTiles::textTable(), ClipMarkTiles::textHeights(), ClipMarkLayout::widthInHeights},
        std::tuple{ClipMarkTiles::glyphTable(), ClipMarkTiles::glyphHeights(), std::int64_t{1}}}) {
    // This has to stop the test on a mismatch, because the loop uses the same index for both
    // lists.
    ASSERT_EQ(table.size(), heights.size());
    for (std::size_t index = 0; index < table.size(); ++index) {
      EXPECT_EQ(table[index].h, heights[index]);
      // A tile is h rows of widthInHeights * h pixels. A glyph is square, so one 16 pixels high
      // has 1 * 16 * 16 = 256 pixels.
      const auto tile = ClipMarkTileCodec::decode(table[index].text, widthInHeights * heights[index] * heights[index]);
      ASSERT_TRUE(tile) << table[index].h;
      // A tile that is zero throughout would decode well but show nothing.
      EXPECT_GT(*std::max_element(tile->begin(), tile->end()), 0) << table[index].h;
    }
  }
}

TEST(ClipMarkTilesTest, ImagesFromTheTableMatchTheDrawnMark) {
  ensureGuiApplication();
  const ClipMarkLayout text(1920, 1080);
  const auto fromTable = ClipMarkImage::fromTable(text);
  ASSERT_TRUE(fromTable);
  // The bytes must match exactly, so a change to the drawing also requires new table entries.
  EXPECT_EQ(fromTable->tile(), ClipMarkImage::drawn(1920, 1080)->tile());
  // No text is measured when the tile comes from the table.
  EXPECT_EQ(fromTable->textFit(), std::nullopt);
  const ClipMarkLayout glyph(640, 359);
  EXPECT_EQ(ClipMarkTiles::tile(glyph), ClipMarkImage::drawn(640, 359)->tile());
  EXPECT_EQ(ClipMarkTiles::tile(ClipMarkLayout(1, 1)), std::nullopt);
  EXPECT_EQ(ClipMarkImage::fromTable(ClipMarkLayout(1, 1)).error().detail, "a 1 × 1 picture has no room for it");
  ClipMarkLayout odd(1920, 1080);
  // Only the height is altered, to one that has no table entry.
  odd.h = 33;
  EXPECT_EQ(ClipMarkImage::fromTable(odd).error().detail, "no pre-rendered tile for a mark 33 pixels high");
}

}  // namespace
}  // namespace quorvel
