/*
 * Checks the corner mark from drawing to blending: the size and text fit of a drawn tile, the
 * exact samples that blending leaves in BGRA and bi-planar pictures, and the errors for pictures
 * that cannot take the mark. Pixel checks mostly use hand-made tiles with known colours, since
 * drawn text gives no fixed values to compare with. They all rely on the 1920 x 1080 layout, whose
 * box is 320 x 32 at (1568, 1016).
 */
#include <gtest/gtest.h>

#include <thread>

#include "GuiApplication.h"
#include "TestPictures.h"
#include "VideoMark/ClipMarkImage.h"

namespace quorvel {
namespace {

using TestPictures::BgraPicture;
using TestPictures::BiPlanarPicture;

// Drawing needs the Qt application, so it is requested before each test. The object is a function
// static, so later calls reuse the first one.
class ClipMarkImageTest : public testing::Test {
 protected:
  void SetUp() override { ensureGuiApplication(); }
};

// A 1920 x 1080 mark whose first box row is opaque, second half-transparent and the rest clear.
ClipMarkImage stripedMark() {
  // Tiles hold four bytes per pixel in the order blue, green, red, alpha, with colours already
  // multiplied by alpha. Row two therefore starts 4 * 320 bytes in, and its colour 50 stays below
  // its alpha 128.
  const ClipMarkLayout layout(1920, 1080);
  std::vector<std::uint8_t> tile(static_cast<std::size_t>(4 * layout.box.width * layout.box.height), 0);
  for (std::int64_t column = 0; column < layout.box.width; ++column) {
    const std::array<std::uint8_t, 8> rows{10, 20, 30, 255, 50, 50, 50, 128};
    std::copy(rows.begin(), rows.begin() + 4, tile.begin() + 4 * column);
    std::copy(rows.begin() + 4, rows.end(), tile.begin() + 4 * (layout.box.width + column));
  }
  return std::move(*ClipMarkImage::withTile(layout, std::move(tile)));
}

TEST_F(ClipMarkImageTest, DrawsTheMarkForItsPicture) {
  // The reason wraps the shorter detail text in a full sentence; the other tests compare the
  // detail alone.
  EXPECT_EQ(ClipMarkImage::drawn(1, 1).error().reason(),
            "The corner mark could not be drawn: a 1 × 1 picture has no room for it.");

  // One row fewer than 640 x 360 leaves just the 16 x 16 glyph, so no text is measured and there
  // is no fit to report.
  const auto glyph = ClipMarkImage::drawn(640, 359);
  ASSERT_TRUE(glyph);
  EXPECT_EQ(glyph->tile().size(), 16u * 16u * 4u);
  EXPECT_EQ(glyph->textFit(), std::nullopt);

  const auto text = ClipMarkImage::drawn(1920, 1080);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->tile().size(), 320u * 32u * 4u);
  ASSERT_TRUE(text->textFit());
  // The font size is 0.6 of the 32 pixel mark height.
  EXPECT_DOUBLE_EQ(text->textFit()->fontSize, 19.2);
  EXPECT_DOUBLE_EQ(text->textFit()->available, 267.2);
  EXPECT_LE(text->textFit()->width, 267.2);
  // The pill is right-aligned: its last column is covered, the first one is clear.
  const auto alphaAt = [&](std::int64_t x, std::int64_t y) {
    return text->tile()[static_cast<std::size_t>(4 * (y * 320 + x) + 3)];
  };
  EXPECT_GT(alphaAt(315, 16), 0);
  EXPECT_EQ(alphaAt(0, 16), 0);
}

TEST_F(ClipMarkImageTest, RefusesPicturesItCannotBlendInto) {
  const ClipMarkImage mark = stripedMark();
  BgraPicture small(1280, 720, [](auto, auto) { return TestPictures::Bgra{1, 2, 3, 4}; });
  EXPECT_EQ(mark.blend(small.view()).error().detail, "a 1280 × 720 picture for a mark laid out for 1920 × 1080");

  BgraPicture picture(1920, 1080, [](auto, auto) { return TestPictures::Bgra{1, 2, 3, 4}; });
  const std::vector<std::uint8_t> before = picture.bytes;
  // The error names a format by its four characters when they are printable and by its number
  // otherwise.
  for (const auto& [format, text] :
       {std::pair{std::uint32_t{32}, "32"}, std::pair{PixelFormat::fourCharacterCode("y420"), "y420"}}) {
    PixelBufferView view = picture.view();
    view.pixelFormat = format;
    EXPECT_EQ(mark.blend(view).error().detail, std::string("the pixel format ") + text + " is not one it blends into");
  }
  PixelBufferView shortRows = picture.view();
  // One byte less than the rows need is enough for a refusal. The direct BGRA call below is
  // refused for a stride of 4 * 1919 bytes, one pixel short of a 1920 pixel row.
  shortRows.planes[0].size -= 1;
  EXPECT_EQ(mark.blend(shortRows).error().detail, "the picture's rows are too short");
  EXPECT_EQ(mark.blendIntoBGRA(picture.bytes, 1920, 1080, 4 * 1919).error().detail, "the picture's rows are too short");
  PixelBufferView noMemory = picture.view();
  noMemory.planes[0].data = nullptr;
  EXPECT_EQ(mark.blend(noMemory).error().detail, "the picture has no memory");
  BiPlanarPicture planar(PixelFormat::videoRange420, 1920, 1080, [](auto, auto) {
    return TestPictures::YCbCr{1, 2, 3};
  });
  PixelBufferView onePlane = planar.view();
  onePlane.planeCount = 1;
  EXPECT_EQ(mark.blend(onePlane).error().detail, "the picture's planes are missing");
  // The altered views share this picture's memory, so the comparison shows that a refused blend
  // writes nothing, not even part of the mark.
  EXPECT_EQ(picture.bytes, before);

  const ClipMarkLayout layout(1920, 1080);
  EXPECT_EQ(ClipMarkImage::withTile(layout, std::vector<std::uint8_t>(4 * 320 * 32 - 1)).error().detail,
            "the tile does not match its box");
}

TEST_F(ClipMarkImageTest, BgraBlendReplacesUnderOpaqueAndLeavesClearPixels) {
  const ClipMarkImage mark = stripedMark();
  BgraPicture picture(
      1920, 1080,
      [](auto, auto) {
        return TestPictures::Bgra{200, 100, 0, 255};
      },
      8);
  ASSERT_TRUE(mark.blend(picture.view()));
  // Rows are stepped by bytesPerRow, which need not equal 4 * 1920.
  const auto pixel = [&](std::int64_t x, std::int64_t y) {
    const auto* at = &picture.bytes[static_cast<std::size_t>(y * picture.bytesPerRow + 4 * x)];
    return std::array<int, 4>{at[0], at[1], at[2], at[3]};
  };
  // The box covers columns 1568 to 1887, so both ends of its first row are checked here and the
  // neighbours 1567 and 1888 further down.
  EXPECT_EQ(pixel(1568, 1016), (std::array<int, 4>{10, 20, 30, 255}));
  EXPECT_EQ(pixel(1887, 1016), (std::array<int, 4>{10, 20, 30, 255}));
  // Half alpha: destination x 127 / 255, rounded, plus the premultiplied tile.
  EXPECT_EQ(pixel(1600, 1017),
            (std::array<int, 4>{(200 * 127 + 127) / 255 + 50, (100 * 127 + 127) / 255 + 50, 50, 255}));
  EXPECT_EQ(pixel(1600, 1018), (std::array<int, 4>{200, 100, 0, 255}));
  EXPECT_EQ(pixel(1567, 1016), (std::array<int, 4>{200, 100, 0, 255}));
  EXPECT_EQ(pixel(1888, 1016), (std::array<int, 4>{200, 100, 0, 255}));
}

TEST_F(ClipMarkImageTest, BiPlanarBlendWritesTheTileCodes) {
  const ClipMarkLayout layout(1920, 1080);
  std::vector<std::uint8_t> white(static_cast<std::size_t>(4 * 320 * 32), 0);
  // Two white rows are needed because one chroma sample covers a 2 x 2 block of pixels. With a
  // single row the chroma would be only half covered.
  for (std::size_t pixel = 0; pixel < 320 * 2; ++pixel) std::fill_n(white.begin() + 4 * pixel, 4, 255);
  const ClipMarkImage mark = std::move(*ClipMarkImage::withTile(layout, white));

  BiPlanarPicture eight(PixelFormat::videoRange420, 1920, 1080, [](auto, auto) {
    return TestPictures::YCbCr{90, 30, 200};
  });
  ASSERT_TRUE(mark.blend(eight.view()));
  EXPECT_EQ(eight.lumaAt(1568, 1016), 235);
  EXPECT_EQ(eight.lumaAt(1568, 1018), 90);
  // Chroma coordinates are half the luma ones: (1568, 1016) becomes (784, 508). Chroma row 508
  // spans the two white rows, while row 509 lies over clear ones and keeps its 30.
  EXPECT_EQ(eight.chromaAt(784, 508, 0), 128);
  EXPECT_EQ(eight.chromaAt(784, 508, 1), 128);
  EXPECT_EQ(eight.chromaAt(784, 509, 0), 30);

  // Ten bits: blended samples lose their low bits, untouched ones keep them.
  const auto tenBitSample = [](std::uint16_t code) { return static_cast<std::uint16_t>(code << 6 | 0x15); };
  BiPlanarPicture ten(PixelFormat::fullRange420TenBit, 1920, 1080, [&](auto, auto) {
    return TestPictures::YCbCr{tenBitSample(300), tenBitSample(100), tenBitSample(900)};
  });
  ASSERT_TRUE(mark.blend(ten.view()));
  EXPECT_EQ(ten.lumaAt(1570, 1017), 1023 << 6);
  EXPECT_EQ(ten.chromaAt(785, 508, 0), 512 << 6);
  EXPECT_EQ(ten.lumaAt(1570, 1018), tenBitSample(300));
  EXPECT_EQ(ten.lumaAt(1567, 1016), tenBitSample(300));
  EXPECT_EQ(ten.chromaAt(785, 509, 1), tenBitSample(900));
}

// Both threads blend the same fresh mark into equal pictures, so either may be first to need the
// ten-bit conversion. Equal results show that neither saw a half-built one.
TEST_F(ClipMarkImageTest, TwoThreadsMeetingANewKindShareOneConversion) {
  const ClipMarkImage mark = std::move(*ClipMarkImage::drawn(1280, 720));
  BiPlanarPicture first(PixelFormat::videoRange420TenBit, 1280, 720, [](auto, auto) {
    return TestPictures::YCbCr{64 << 6, 512 << 6, 512 << 6};
  });
  BiPlanarPicture second = first;
  std::thread other([&] { EXPECT_TRUE(mark.blend(first.view())); });
  EXPECT_TRUE(mark.blend(second.view()));
  other.join();
  EXPECT_EQ(first.luma, second.luma);
  EXPECT_EQ(first.chroma, second.chroma);
  // An unmarked picture serves as the control: without it, two blends that did nothing would also
  // compare equal.
  EXPECT_NE(first.luma, BiPlanarPicture(PixelFormat::videoRange420TenBit, 1280, 720, [](auto, auto) {
                          return TestPictures::YCbCr{64 << 6, 512 << 6, 512 << 6};
                        }).luma);
  const YCbCrKind kind = *YCbCrKind::of(first.view());
  // Equal addresses mean that the second request returns the stored conversion instead of building
  // another.
  EXPECT_EQ(&mark.encoded(kind), &mark.encoded(kind));
}

}  // namespace
}  // namespace quorvel
