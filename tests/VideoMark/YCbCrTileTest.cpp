/*
 * Checks how a picture's format and colour tags select a conversion kind, and how a BGRA tile is
 * turned into luma and chroma for that kind. The encoded values are kept multiplied by alpha, and
 * chroma is summed over 2 x 2 blocks, so the expected numbers are products of coverage and code
 * value. High dynamic range kinds also move white to a lower level.
 */
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "VideoMark/YCbCrTile.h"

namespace quorvel {
namespace {

// The planes have no memory here, because the kind is read from the format, height and tags alone.
PixelBufferView biPlanar(std::uint32_t format, std::int64_t height, ColourTags tags) {
  PixelBufferView view;
  view.pixelFormat = format;
  view.width = 16;
  view.height = height;
  view.planeCount = 2;
  view.colourTags = tags;
  return view;
}

// The defaults are the primaries and transfer function that an untagged picture gets.
YCbCrKind kindOf(YCbCrMatrix matrix, bool fullRange, bool tenBit, ColourPrimaries primaries = ColourPrimaries::bt709,
                 TransferFunction transfer = TransferFunction::sdr) {
  return {matrix, fullRange, tenBit, primaries, transfer};
}

TEST(YCbCrKindTest, ReadsTheKindFromFormatAndTags) {
  // Without a matrix tag the height decides, and 720 is the first height to get BT.709.
  EXPECT_EQ(YCbCrKind::untaggedMatrix(719), YCbCrMatrix::bt601);
  EXPECT_EQ(YCbCrKind::untaggedMatrix(720), YCbCrMatrix::bt709);

  struct Case {
    std::uint32_t format;
    std::int64_t height;
    ColourTags tags;
    YCbCrKind kind;
  };
  using enum YCbCrMatrix;
  // A recognised matrix tag overrides the height: SMPTE 240M gives BT.709 even at 480 rows, and
  // SMPTE 170M gives BT.601 at 1080. The YCgCo case ends with the BT.601 that an untagged picture
  // of 480 rows would get.
  for (const Case& c : {
           Case{PixelFormat::videoRange420, 1080, {}, kindOf(bt709, false, false)},
           Case{PixelFormat::fullRange420, 480, {}, kindOf(bt601, true, false)},
           Case{PixelFormat::videoRange420, 480, ColourTags{AVCOL_SPC_SMPTE240M, {}, {}}, kindOf(bt709, false, false)},
           Case{PixelFormat::videoRange420, 1080, {AVCOL_SPC_SMPTE170M, {}, {}}, kindOf(bt601, false, false)},
           Case{PixelFormat::videoRange420, 480, ColourTags{AVCOL_SPC_YCGCO, {}, {}}, kindOf(bt601, false, false)},
           Case{PixelFormat::videoRange420TenBit, 2160, {AVCOL_SPC_BT2020_NCL, {}, {}}, kindOf(bt2020, false, true)},
           Case{PixelFormat::fullRange420TenBit,
                2160,
                {AVCOL_SPC_BT2020_CL, AVCOL_PRI_BT2020, AVCOL_TRC_SMPTE2084},
                kindOf(bt2020, true, true, ColourPrimaries::bt2020, TransferFunction::pq)},
           Case{PixelFormat::videoRange420TenBit,
                2160,
                {{}, {}, AVCOL_TRC_ARIB_STD_B67},
                kindOf(bt709, false, true, ColourPrimaries::bt709, TransferFunction::hlg)},
       }) {
    EXPECT_EQ(YCbCrKind::of(biPlanar(c.format, c.height, c.tags)), c.kind) << PixelFormat::text(c.format);
  }
  // BGRA has no YCbCr kind, whatever its size.
  EXPECT_EQ(YCbCrKind::of(biPlanar(PixelFormat::bgra, 1080, {})), std::nullopt);
}

std::vector<std::uint8_t> solidTile(int width, int height, std::array<std::uint8_t, 4> bgra) {
  std::vector<std::uint8_t> tile;
  for (int pixel = 0; pixel < width * height; ++pixel) tile.insert(tile.end(), bgra.begin(), bgra.end());
  return tile;
}

TEST(YCbCrTileTest, WhiteAndBlackCodes) {
  const auto white = solidTile(2, 2, {255, 255, 255, 255});
  const auto black = solidTile(2, 2, {0, 0, 0, 255});
  const YCbCrKind video8 = kindOf(YCbCrMatrix::bt709, false, false);
  const YCbCrKind full10 = kindOf(YCbCrMatrix::bt709, true, true);
  const YCbCrTile videoWhite = YCbCrTile::encoded(white, 2, 2, video8);
  // White in eight-bit video range is code 235, stored as 255 * 235 = 59925 for an opaque pixel.
  EXPECT_EQ(videoWhite.luma, std::vector<std::int32_t>(4, 255 * 235));
  // One chroma sample adds up four opaque pixels of the neutral code 128. Its alpha is summed in
  // the same way: 4 * 255 = 1020.
  EXPECT_EQ(videoWhite.cb, std::vector<std::int32_t>{4 * 255 * 128});
  EXPECT_EQ(videoWhite.cr, std::vector<std::int32_t>{4 * 255 * 128});
  EXPECT_EQ(videoWhite.chromaAlpha, std::vector<std::int32_t>{1020});
  const YCbCrTile fullWhite = YCbCrTile::encoded(white, 2, 2, full10);
  EXPECT_EQ(fullWhite.luma[0], 255 * 1023);
  EXPECT_EQ(fullWhite.cb[0], 4 * 255 * 512);
  // Black is code 16 in video range but 0 in full range.
  EXPECT_EQ(YCbCrTile::encoded(black, 2, 2, video8).luma[0], 255 * 16);
  EXPECT_EQ(YCbCrTile::encoded(black, 2, 2, full10).luma[0], 0);

  // With alpha 0 each product is 0, offsets such as black level and neutral chroma included, so
  // blending a clear pixel adds nothing.
  const YCbCrTile clear =
      YCbCrTile::encoded(solidTile(2, 2, {0, 0, 0, 0}), 2, 2,
                         kindOf(YCbCrMatrix::bt2020, false, true, ColourPrimaries::bt2020, TransferFunction::pq));
  for (const auto* list : {&clear.alpha, &clear.luma, &clear.chromaAlpha, &clear.cb, &clear.cr}) {
    EXPECT_EQ(*list, std::vector<std::int32_t>(list->size(), 0));
  }

  // Chroma exists only for complete 2 x 2 blocks. A 3 x 3 tile has one, and a tile one pixel wide
  // has none.
  const YCbCrTile odd = YCbCrTile::encoded(solidTile(3, 3, {1, 2, 3, 255}), 3, 3, video8);
  EXPECT_EQ(odd.luma.size(), 9u);
  EXPECT_EQ(odd.cb.size(), 1u);
  EXPECT_TRUE(YCbCrTile::encoded(solidTile(1, 3, {1, 2, 3, 255}), 1, 3, video8).cb.empty());
}

TEST(YCbCrTileTest, HighDynamicRangeWhite) {
  const auto white = solidTile(2, 2, {255, 255, 255, 255});
  // Dividing by the largest product, 255 * 1023, turns the stored luma into a share of full range.
  const auto lumaShare = [&](TransferFunction transfer) {
    const YCbCrKind kind = kindOf(YCbCrMatrix::bt2020, true, true, ColourPrimaries::bt2020, transfer);
    return YCbCrTile::encoded(white, 2, 2, kind).luma[0] / (255.0 * 1023.0);
  };
  // White must not reach the top code: PQ puts it near 593 of 1023 and HLG near 767, which leaves
  // room for brighter highlights.
  EXPECT_NEAR(lumaShare(TransferFunction::pq), 0.58, 0.005);
  EXPECT_NEAR(lumaShare(TransferFunction::hlg), 0.75, 0.001);
  // Standard picture colours pass unchanged, whatever the matrix.
  EXPECT_EQ(YCbCrTile::converted(10, 20, 30, 128, kindOf(YCbCrMatrix::bt2020, false, false)),
            (std::array<double, 3>{10, 20, 30}));
}

}  // namespace
}  // namespace quorvel
