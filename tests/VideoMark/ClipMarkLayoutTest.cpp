/*
 * Pins down where the mark goes for a given picture size and how its rectangle grows or shrinks
 * inside the picture. A table of sizes runs through one parameterised test that compares height,
 * margin, box and glyph choice, and a separate test covers padding and emptiness.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "VideoMark/ClipMarkLayout.h"

namespace quorvel {
namespace {

struct LayoutCase {
  std::int64_t width, height, h, margin;
  PixelRect box;
  bool glyphOnly;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case is shown as its picture
// size instead of raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.width << " x " << c.height; }

class ClipMarkLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(ClipMarkLayoutTest, PlacesTheMarkInTheCorner) {
  const LayoutCase& c = GetParam();
  const ClipMarkLayout layout(c.width, c.height);
  EXPECT_EQ(layout.h, c.h);
  EXPECT_EQ(layout.margin, c.margin);
  EXPECT_EQ(layout.box, c.box);
  EXPECT_EQ(layout.glyphOnly, c.glyphOnly);
  // Even positions and sizes keep the box on whole 2 x 2 chroma blocks. A plain sum is enough
  // because no term is negative here.
  EXPECT_EQ(layout.box.x % 2 + layout.box.y % 2 + layout.box.width % 2 + layout.box.height % 2, 0);
}

// The box is set back from the right and bottom edges by the margin, then moved to even
// coordinates. For 1920 x 1080, x is 1920 - 32 - 320 = 1568; for 640 x 359, y is 359 - 10 - 16 =
// 333, lowered to 332. Sizes without room, zero and negative ones included, give an empty box.
INSTANTIATE_TEST_SUITE_P(Pictures, ClipMarkLayoutTest,
                         testing::Values(LayoutCase{3840, 2160, 40, 64, {3376, 2056, 400, 40}, false},
                                         LayoutCase{2560, 1600, 40, 48, {2112, 1512, 400, 40}, false},
                                         LayoutCase{1920, 1080, 32, 32, {1568, 1016, 320, 32}, false},
                                         LayoutCase{1440, 900, 26, 26, {1154, 848, 260, 26}, false},
                                         LayoutCase{1280, 720, 22, 22, {1038, 676, 220, 22}, false},
                                         LayoutCase{800, 600, 18, 18, {602, 564, 180, 18}, false},
                                         LayoutCase{640, 360, 16, 10, {470, 334, 160, 16}, false},
                                         LayoutCase{640, 359, 16, 10, {614, 332, 16, 16}, true},
                                         LayoutCase{379, 400, 16, 10, {208, 374, 160, 16}, false},
                                         LayoutCase{300, 500, 16, 8, {276, 476, 16, 16}, true},
                                         LayoutCase{20, 20, 16, 2, {2, 2, 16, 16}, true},
                                         LayoutCase{17, 40, 16, 0, {0, 24, 16, 16}, true},
                                         LayoutCase{1, 1, 0, 0, {0, 0, 0, 0}, true},
                                         LayoutCase{0, 100, 0, 0, {0, 100, 0, 0}, true},
                                         LayoutCase{-5, 100, 0, 0, {0, 100, 0, 0}, true}));

TEST(PixelRectTest, PaddedStaysInsideThePicture) {
  EXPECT_EQ((PixelRect{1568, 1016, 320, 32}.padded(8, 1920, 1080)), (PixelRect{1560, 1008, 336, 48}));
  // This box already touches the right and bottom edges, so it grows by 8 on the left and top
  // only: 320 + 8 = 328 and 32 + 8 = 40.
  EXPECT_EQ((PixelRect{1600, 1048, 320, 32}.padded(8, 1920, 1080)), (PixelRect{1592, 1040, 328, 40}));
  EXPECT_EQ((PixelRect{10, 10, 20, 20}.padded(-4, 100, 100)), (PixelRect{14, 14, 12, 12}));
  // Taking 4 from both sides of a 4 pixel box would leave -4, which is held at 0.
  EXPECT_EQ((PixelRect{10, 10, 4, 4}.padded(-4, 100, 100)), (PixelRect{14, 14, 0, 0}));
  EXPECT_TRUE((PixelRect{0, 0, 0, 5}).isEmpty());
  EXPECT_TRUE((PixelRect{0, 0, 5, -1}).isEmpty());
  EXPECT_FALSE((PixelRect{0, 0, 1, 1}).isEmpty());
}

}  // namespace
}  // namespace quorvel
