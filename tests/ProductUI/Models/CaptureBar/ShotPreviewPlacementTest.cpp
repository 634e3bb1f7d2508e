/*
 * Checks where the preview panel of a shot is put, as plain rectangle arithmetic with y growing
 * downwards. A fresh panel goes to the bottom-right corner of the usable area, while a panel that
 * already stands keeps its own bottom-right corner when its size changes.
 */
#include "ProductUI/Models/CaptureBar/ShotPreviewPlacement.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

struct ShotPreviewPlacementCase {
  std::string name;
  ScreenRect usable;
  double width;
  double height;
  std::optional<ScreenRect> placed;
};

TEST(ShotPreviewPlacementTest, freshPlacements) {
  // In the first case x is 1440 - 320 - 16 = 1104 and y is 900 - 240 - 16 = 644. When room runs
  // out the margin is given up first: a y of 44 moves to the usable top at 50. If the panel is
  // taller than the area, the bottom edge wins and the top sticks out, 250 - 240 = 10. Halves
  // round away from zero, so 664.5 becomes 665 and -336.5 becomes -337.
  const std::vector<ShotPreviewPlacementCase> cases{
      {"16 in from the bottom-right corner", {0, 25, 1440, 875}, 320, 240, ScreenRect{1104, 644, 320, 240}},
      {"narrower than the panel and margin: the left edge",
       {100, 0, 330, 875},
       320,
       240,
       ScreenRect{100, 619, 320, 240}},
      {"too low for the margin: the top meets the usable top",
       {0, 50, 800, 250},
       320,
       240,
       ScreenRect{464, 50, 320, 240}},
      {"lower than the panel: the bottom meets the usable bottom",
       {0, 50, 800, 200},
       320,
       240,
       ScreenRect{464, 10, 320, 240}},
      {"halves away from zero", {0.5, 0.5, 1000, 800}, 320, 240, ScreenRect{665, 545, 320, 240}},
      {"negative halves away from zero", {-1000.5, -800.5, 1000, 800}, 320, 240, ScreenRect{-337, -257, 320, 240}},
      {"an empty usable area", {0, 0, 0, 800}, 320, 240, std::nullopt},
  };
  for (const ShotPreviewPlacementCase& each : cases) {
    EXPECT_EQ(ShotPreviewPlacement::fresh(each.usable, each.width, each.height), each.placed) << each.name;
  }
}

// The right edge stays at 1424 and the bottom at 884, so a 400 × 300 panel starts at 1024, 584. No
// usable area is passed, so the result is not held to one.
TEST(ShotPreviewPlacementTest, anotherShotKeepsTheRightAndBottomEdges) {
  EXPECT_EQ(ShotPreviewPlacement::keepingCorner({1104, 644, 320, 240}, 320, 200), (ScreenRect{1104, 684, 320, 200}));
  EXPECT_EQ(ShotPreviewPlacement::keepingCorner({1104, 644, 320, 240}, 400, 300), (ScreenRect{1024, 584, 400, 300}));
}

}  // namespace
}  // namespace quorvel
