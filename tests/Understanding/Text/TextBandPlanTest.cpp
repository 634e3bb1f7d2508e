#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Understanding/Text/TextBandPlan.h"

namespace quorvel {
namespace {

// A line across most of a 1000-pixel-wide picture, `height` rows from `top`.
PixelRect textLine(std::int64_t top, std::int64_t height = 10, std::int64_t width = 800) {
  return {20, top, width, height};
}

// The rows where one band ends and the next begins.
std::vector<std::int64_t> bandCuts(const std::vector<PixelRect>& bands) {
  std::vector<std::int64_t> cuts;
  for (std::size_t i = 1; i < bands.size(); ++i) cuts.push_back(bands[i].y);
  return cuts;
}

TEST(TextBandPlanTest, CutsInTheMiddleOfGapsAndSharesTheLinesEvenly) {
  struct Case {
    std::string name;
    std::vector<PixelRect> lines;
    std::int64_t count;
    std::vector<std::int64_t> cuts;
  };
  const std::vector<Case> cases = {
      {"four even lines in two", {textLine(0), textLine(20), textLine(40), textLine(60)}, 2, {35}},
      {"four even lines in four", {textLine(0), textLine(20), textLine(40), textLine(60)}, 4, {15, 35, 55}},
      {"given out of order", {textLine(60), textLine(0), textLine(40), textLine(20)}, 2, {35}},
      {"more bands than gaps", {textLine(0), textLine(20)}, 8, {15}},
      {"one band asked", {textLine(0), textLine(20), textLine(40)}, 1, {}},
      {"no band asked", {textLine(0), textLine(20)}, 0, {}},
      // A side bar beside the content overlaps its lines: no cut runs through the stack.
      {"overlapping lines stay together",
       {textLine(0), {0, 5, 100, 50}, textLine(20), textLine(40), textLine(100), textLine(120)},
       2,
       {78}},
      // The wide line weighs as much as the three narrow ones together.
      {"shared by area",
       {textLine(0, 10, 900), textLine(20, 10, 300), textLine(40, 10, 300), textLine(60, 10, 300)},
       2,
       {15}},
      {"touching lines are cut where they touch", {textLine(0), textLine(10)}, 2, {10}},
      {"lines outside the picture are left out", {textLine(-30), textLine(0), textLine(20), textLine(2000)}, 2, {15}},
  };
  for (const Case& c : cases) {
    const std::vector<PixelRect> bands = TextBandPlan::bands(c.lines, 1000, 500, c.count);
    EXPECT_EQ(bandCuts(bands), c.cuts) << c.name;
    // Full width, from the top to the bottom without a gap.
    ASSERT_FALSE(bands.empty()) << c.name;
    EXPECT_EQ(bands.front().y, 0) << c.name;
    EXPECT_EQ(bands.back().maxY(), 500) << c.name;
    for (std::size_t i = 0; i < bands.size(); ++i) {
      EXPECT_EQ(bands[i].x, 0) << c.name;
      EXPECT_EQ(bands[i].width, 1000) << c.name;
      if (i > 0) {
        EXPECT_EQ(bands[i].y, bands[i - 1].maxY()) << c.name;
      }
    }
  }
}

TEST(TextBandPlanTest, APictureWithoutLinesIsOneBandAndWithoutPixelsNone) {
  EXPECT_EQ(TextBandPlan::bands({}, 640, 480, 4), (std::vector<PixelRect>{{0, 0, 640, 480}}));
  EXPECT_EQ(TextBandPlan::bands({{0, 0, 0, 10}}, 640, 480, 4), (std::vector<PixelRect>{{0, 0, 640, 480}}));
  EXPECT_TRUE(TextBandPlan::bands({textLine(0)}, 0, 480, 4).empty());
  EXPECT_TRUE(TextBandPlan::bands({textLine(0)}, 640, 0, 4).empty());
}

}  // namespace
}  // namespace quorvel
