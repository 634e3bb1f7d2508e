// The capture bar's place on its display by the notice and reposition flags.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/CaptureBar/CaptureBarPlacement.h"

namespace quorvel {
namespace {

// A display to the right of the primary one, 1920 × 1080 points.
const ScreenRect display{1440, -100, 1920, 1080};

// With either flag set, the current rectangle does not matter; with neither, its centre and bottom
// edge are kept. Sizes are rounded up before placing.
TEST(CaptureBarPlacement, CentresNearTheBottomOrForNoticesAndKeepsCentreAndBottomOtherwise) {
  struct Case {
    std::string name;
    ScreenRect current;
    double width;
    double height;
    bool notice;
    bool reposition;
    std::optional<ScreenRect> expected;
  };
  // The display's centre is x 2400 and its bottom y 980. Coming in, 600.4 becomes 601 wide, x
  // 2099.5 rounds to 2100, and y is 980 - 90 - 72 = 818. The dragged bar has its centre at 300 and
  // bottom at 290, giving 300 - 250 = 50 and 290 - 120 = 170. An oversized bar keeps to the left
  // and bottom edges, and a height of 0.5 rounds up to one point, which is too small to place.
  const std::vector<Case> cases{
      {"comes in", {0, 0, 10, 10}, 600.4, 90, false, true, ScreenRect{2100, 818, 601, 90}},
      {"a notice", {0, 0, 10, 10}, 440, 300, true, false, ScreenRect{2180, 290, 440, 300}},
      {"grows where it was dragged", {100, 200, 400, 90}, 500, 120, false, false, ScreenRect{50, 170, 500, 120}},
      {"halves away from zero", {0, 0, 11, 10}, 10, 10, false, false, ScreenRect{1, 0, 10, 10}},
      {"halves away from zero below it", {-3, -5, 10, 10}, 9, 10, false, false, ScreenRect{-3, -5, 9, 10}},
      {"larger than the display", {0, 0, 10, 10}, 2000, 1200, false, true, ScreenRect{1440, -220, 2000, 1200}},
      {"one point wide", {0, 0, 10, 10}, 1, 90, false, true, std::nullopt},
      {"one point high", {0, 0, 10, 10}, 90, 0.5, true, false, std::nullopt},
  };
  for (const Case& placing : cases) {
    SCOPED_TRACE(placing.name);
    EXPECT_EQ(CaptureBarPlacement::place(display, placing.current, placing.width, placing.height, placing.notice,
                                         placing.reposition),
              placing.expected);
  }
  // Without a display there is nothing to place the bar on, even when it is to be repositioned.
  EXPECT_EQ(CaptureBarPlacement::place(std::nullopt, {0, 0, 10, 10}, 400, 90, false, true), std::nullopt);
}

}  // namespace
}  // namespace quorvel
