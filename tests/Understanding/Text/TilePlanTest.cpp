/*
 * Checks how a picture is divided for reading: which layout of columns and rows suits its size,
 * and which tiles that layout gives. A tile pairs the rectangle to be read with a cell. The cells
 * cover the picture without overlapping, and the rectangle is its cell grown by the overlap and
 * clipped to the picture. The planning cases are a table run through one parameterised test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "Understanding/Text/TilePlan.h"

namespace quorvel {
namespace {

TEST(TileLayoutTest, FittingReadsSmallPicturesWholeAndTurnsTheLargeLayoutForPortraits) {
  struct Case {
    std::int64_t width, height;
    TileLayout expected;
  };
  // A picture stays whole while neither side exceeds 2560, so one more pixel of width splits it.
  // The layout is turned only when the height is greater than the width: 3000 x 3000 keeps two
  // columns, 1440 x 3000 gets two rows.
  const std::vector<Case> cases = {
      {2560, 1440, TileLayout::whole}, {2560, 2560, TileLayout::whole}, {2561, 1440, TileLayout(2, 1)},
      {2561, 2561, TileLayout(2, 1)},  {3000, 3000, TileLayout(2, 1)},  {1440, 3000, TileLayout(1, 2)},
      {5120, 2880, TileLayout(2, 1)},  {1600, 3000, TileLayout(1, 2)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TileLayout::fitting(c.width, c.height, TileLayout::large), c.expected) << c.width << " x " << c.height;
  }
  EXPECT_EQ(TileLayout::fitting(4000, 1000, TileLayout(3, 2)), TileLayout(3, 2));
  EXPECT_EQ(TileLayout::fitting(1000, 4000, TileLayout(3, 2)), TileLayout(2, 3));
}

TEST(TileLayoutTest, CountsBelowOneBecomeOne) {
  const TileLayout layout(0, -3);
  EXPECT_EQ(layout, TileLayout::whole);
  EXPECT_TRUE(layout.isWhole());
  EXPECT_FALSE(TileLayout::large.isWhole());
}

// With half-open edges, a point on the border between two adjoining rectangles belongs to just one
// of them.
TEST(PixelRectTest, ContainsTheLeftAndTopEdgesButNotTheRightAndBottom) {
  const PixelRect rect{10, 10, 5, 5};
  EXPECT_TRUE(rect.contains(10, 10));
  EXPECT_TRUE(rect.contains(14.99, 14.99));
  EXPECT_FALSE(rect.contains(15, 12));
  EXPECT_FALSE(rect.contains(12, 15));
  EXPECT_FALSE(rect.contains(9.99, 12));
  // Comparisons with NaN are false, so the test has to ask whether the point is inside; asking
  // whether it is outside and negating the answer would let NaN in.
  EXPECT_FALSE(rect.contains(std::numeric_limits<double>::quiet_NaN(), 12));
}

// `name` also becomes part of the test's name, so it must be unique in the table and hold no
// spaces or punctuation, as GoogleTest requires.
struct PlanCase {
  const char* name;
  std::int64_t width, height;
  TileLayout layout;
  std::int64_t overlap;
  std::vector<TextTile> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class TilePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(TilePlanTest, CutsThePictureIntoOverlappingTiles) {
  const PlanCase& c = GetParam();
  EXPECT_EQ(TilePlan::tiles(c.width, c.height, c.layout, c.overlap), c.expected);
}

// In "Wide" the cells meet at 2560: the first rect ends at 2560 + 96 = 2656, and the second starts
// at 2560 - 96 = 2464. An odd width gives its spare pixel to the last column, 1500 and 1501. A
// negative overlap counts as 0. The largest 64-bit overlap must be limited before it is added to
// an edge, or the sum would overflow. Tiles are listed row by row, and a layout with more columns
// or rows than pixels shrinks to one pixel each.
INSTANTIATE_TEST_SUITE_P(
    Plans, TilePlanTest,
    ::testing::Values(PlanCase{"NoPixels", 0, 100, TileLayout::large, 96, {}},
                      PlanCase{"OnePixel", 1, 1, TileLayout::large, 96, {{{0, 0, 1, 1}, {0, 0, 1, 1}}}},
                      PlanCase{
                          "Wide",
                          5120,
                          2880,
                          TileLayout::large,
                          96,
                          {{{0, 0, 2656, 2880}, {0, 0, 2560, 2880}}, {{2464, 0, 2656, 2880}, {2560, 0, 2560, 2880}}}},
                      PlanCase{"OddWidth",
                               3001,
                               10,
                               TileLayout::large,
                               0,
                               {{{0, 0, 1500, 10}, {0, 0, 1500, 10}}, {{1500, 0, 1501, 10}, {1500, 0, 1501, 10}}}},
                      PlanCase{"NegativeOverlap",
                               100,
                               50,
                               TileLayout::large,
                               -5,
                               {{{0, 0, 50, 50}, {0, 0, 50, 50}}, {{50, 0, 50, 50}, {50, 0, 50, 50}}}},
                      PlanCase{"OverlapLargerThanACell",
                               100,
                               50,
                               TileLayout::large,
                               500,
                               {{{0, 0, 100, 50}, {0, 0, 50, 50}}, {{0, 0, 100, 50}, {50, 0, 50, 50}}}},
                      PlanCase{"HugeOverlap",
                               100,
                               50,
                               TileLayout::large,
                               std::numeric_limits<std::int64_t>::max(),
                               {{{0, 0, 100, 50}, {0, 0, 50, 50}}, {{0, 0, 100, 50}, {50, 0, 50, 50}}}},
                      PlanCase{"Grid",
                               100,
                               100,
                               TileLayout(2, 2),
                               10,
                               {{{0, 0, 60, 60}, {0, 0, 50, 50}},
                                {{40, 0, 60, 60}, {50, 0, 50, 50}},
                                {{0, 40, 60, 60}, {0, 50, 50, 50}},
                                {{40, 40, 60, 60}, {50, 50, 50, 50}}}},
                      PlanCase{"MoreColumnsThanPixels",
                               2,
                               1,
                               TileLayout(5, 3),
                               0,
                               {{{0, 0, 1, 1}, {0, 0, 1, 1}}, {{1, 0, 1, 1}, {1, 0, 1, 1}}}}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel
