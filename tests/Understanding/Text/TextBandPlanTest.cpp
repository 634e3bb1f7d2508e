/*
 * Checks how a picture is cut into full-width horizontal bands that never part a line of text.
 * Each case gives line rectangles and a number of bands asked for, and compares the first and end
 * rows of the bands that come back. Neighbouring bands both take in the whole gap between their
 * lines, so their rows may overlap. The number asked for is an upper limit: too few gaps or too
 * little text gives fewer bands.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Understanding/Text/TextBandPlan.h"

namespace quorvel {
namespace {

// A line in a picture 12,000 pixels wide, `height` rows from `top`; with the defaults, the text of
// one band.
PixelRect textLine(std::int64_t top, std::int64_t height = 10, std::int64_t width = 10'000) {
  // The left edge of 20 must not show in the result, since the bands are expected to start at
  // column 0.
  return {20, top, width, height};
}

// The first row of each band and the row after its last.
std::vector<std::pair<std::int64_t, std::int64_t>> bandRows(const std::vector<PixelRect>& bands) {
  std::vector<std::pair<std::int64_t, std::int64_t>> rows;
  for (const PixelRect& band : bands) rows.emplace_back(band.y, band.maxY());
  return rows;
}

TEST(TextBandPlanTest, PartsBetweenLinesSharingTheGapAndTheLinesEvenly) {
  struct Case {
    std::string name;
    std::vector<PixelRect> lines;
    std::int64_t count;
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
  };
  // In the first case the lines end at row 70 and the cut falls in the gap from 30 to 40: the
  // upper band runs on to 40 and the lower starts at 30. A default line covers 10 x 10,000 =
  // 100,000 pixels, so three lines of 250,000 in total carry two bands though four are asked for,
  // while 40,000 pixels carry one.
  const std::vector<Case> cases = {
      {"four even lines in two", {textLine(0), textLine(20), textLine(40), textLine(60)}, 2, {{0, 40}, {30, 500}}},
      {"four even lines in four",
       {textLine(0), textLine(20), textLine(40), textLine(60)},
       4,
       {{0, 20}, {10, 40}, {30, 60}, {50, 500}}},
      {"given out of order", {textLine(60), textLine(0), textLine(40), textLine(20)}, 2, {{0, 40}, {30, 500}}},
      {"more bands than gaps", {textLine(0), textLine(20)}, 8, {{0, 20}, {10, 500}}},
      {"one band asked", {textLine(0), textLine(20), textLine(40)}, 1, {{0, 500}}},
      {"no band asked", {textLine(0), textLine(20)}, 0, {{0, 500}}},
      // A side bar beside the content overlaps its lines: no band parts them.
      {"overlapping lines stay together",
       {textLine(0), {0, 5, 100, 50}, textLine(20), textLine(40), textLine(100), textLine(120)},
       2,
       {{0, 100}, {55, 500}}},
      // The wide line weighs as much as the three narrow ones together.
      {"shared by area",
       {textLine(0, 10, 90'000), textLine(20, 10, 30'000), textLine(40, 10, 30'000), textLine(60, 10, 30'000)},
       2,
       {{0, 20}, {10, 500}}},
      {"touching lines part where they touch", {textLine(0), textLine(10)}, 2, {{0, 10}, {10, 500}}},
      {"too little text for more than one band", {textLine(0, 10, 2000), textLine(20, 10, 2000)}, 4, {{0, 500}}},
      {"text enough for two bands", {textLine(0), textLine(20), textLine(40, 10, 5000)}, 4, {{0, 20}, {10, 500}}},
      {"lines outside the picture are left out",
       {textLine(-30), textLine(0), textLine(20), textLine(2000)},
       2,
       {{0, 20}, {10, 500}}},
  };
  for (const Case& c : cases) {
    const std::vector<PixelRect> bands = TextBandPlan::bands(c.lines, 12'000, 500, c.count);
    EXPECT_EQ(bandRows(bands), c.rows) << c.name;
    for (const PixelRect& band : bands) {
      EXPECT_EQ(band.x, 0) << c.name;
      EXPECT_EQ(band.width, 12'000) << c.name;
    }
  }
}

TEST(TextBandPlanTest, APictureWithoutLinesIsOneBandAndWithoutPixelsNone) {
  EXPECT_EQ(TextBandPlan::bands({}, 640, 480, 4), (std::vector<PixelRect>{{0, 0, 640, 480}}));
  // A line of no width counts as no line, so the whole picture comes back as one band.
  EXPECT_EQ(TextBandPlan::bands({{0, 0, 0, 10}}, 640, 480, 4), (std::vector<PixelRect>{{0, 0, 640, 480}}));
  EXPECT_TRUE(TextBandPlan::bands({textLine(0)}, 0, 480, 4).empty());
  EXPECT_TRUE(TextBandPlan::bands({textLine(0)}, 640, 0, 4).empty());
}

}  // namespace
}  // namespace quorvel
