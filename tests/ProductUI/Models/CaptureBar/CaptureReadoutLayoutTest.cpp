// Where the overlay's readouts stand: the magnifier's flips at the display's edges, the size label's
// candidates around the area and the magnifier, and the window label's width and place.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ProductUI/Models/CaptureBar/CaptureReadoutLayout.h"
#include "ProductUI/Models/CaptureBar/CaptureWindowLabelLayout.h"

namespace quorvel {
namespace {

constexpr double displayWidth = 1000;
constexpr double displayHeight = 800;

TEST(CaptureReadoutLayout, TheMagnifierFlipsAtTheEdgesButNeverPastTheLeadingOnes) {
  struct Case {
    std::string name;
    ScreenPoint pointer;
    double width;
    ScreenPoint expected;
  };
  const CaptureReadoutLayout::Size size{122, 140};
  // The magnifier stands 18 from the pointer. At x 950 it would end at 950 + 18 + 122 = 1090, past
  // 1000, so it flips to 950 - 18 - 122 = 810. At y 700 it flips likewise to 542. In a display 150
  // wide the flip from x 60 would give -80, which is held to 0.
  const std::vector<Case> cases{
      {"right of and below", {100, 100}, displayWidth, {118, 118}},
      {"near the right edge", {950, 100}, displayWidth, {810, 118}},
      {"near the bottom edge", {100, 700}, displayWidth, {118, 542}},
      {"room on neither side", {60, 100}, 150, {0, 118}},
  };
  for (const Case& placing : cases) {
    SCOPED_TRACE(placing.name);
    const ScreenRect placed =
        CaptureReadoutLayout{}.placeMagnifier(placing.pointer, size, placing.width, displayHeight);
    EXPECT_EQ(placed, (ScreenRect{placing.expected.x, placing.expected.y, size.width, size.height}));
  }
}

TEST(CaptureReadoutLayout, TheSizeLabelTakesTheFirstSpotClearOfTheMagnifier) {
  struct Case {
    std::string name;
    ScreenRect clear;
    std::optional<ScreenRect> magnifier;
    ScreenPoint expected;
  };
  // Spots keep a gap of 8 and are tried in order. Above the area at y 40 the label would start at
  // 12, over the inset of 30, so it goes inside at 48. If the magnifier covers that, it goes below
  // the area at 240 + 8 = 248, then below the magnifier at 190 + 8 = 198, then above it at 60 - 8
  // - 20 = 32. With all of them covered, the first choice is used after all.
  const std::vector<Case> cases{
      {"above the area", {200, 300, 400, 200}, std::nullopt, {200, 272}},
      {"inside under the top inset", {200, 40, 400, 200}, std::nullopt, {208, 48}},
      {"below the area when the magnifier covers the corner",
       {200, 40, 400, 200},
       ScreenRect{190, 30, 150, 150},
       {200, 248}},
      {"below the magnifier when the area reaches the bottom",
       {200, 40, 400, 750},
       ScreenRect{190, 40, 150, 150},
       {200, 198}},
      {"above the magnifier", {200, 40, 400, 750}, ScreenRect{190, 60, 150, 730}, {200, 32}},
      {"the preferred spot when every one is covered", {200, 40, 400, 200}, ScreenRect{0, 0, 1000, 800}, {208, 48}},
  };
  const CaptureReadoutLayout::Size size{80, 20};
  for (const Case& placing : cases) {
    SCOPED_TRACE(placing.name);
    const CaptureReadoutLayout layout{placing.clear, 30};
    EXPECT_EQ(layout.placeSizeLabel(size, placing.magnifier, displayWidth, displayHeight), placing.expected);
  }
  // A layout without an area has nothing to measure, so there is no label.
  EXPECT_EQ(CaptureReadoutLayout{}.placeSizeLabel(size, std::nullopt, displayWidth, displayHeight), std::nullopt);
}

TEST(CaptureWindowLabelLayout, StaysWithinTheWindowAndTheDisplay) {
  using namespace CaptureWindowLabelLayout;
  EXPECT_EQ(maximumWidth({-100, 0, 2000, 500}, displayWidth), displayWidth - 16);
  // A narrow window still gets a label of 60, wider than the window itself.
  EXPECT_EQ(maximumWidth({0, 0, 50, 50}, displayWidth), 60);
  EXPECT_EQ(origin({0, 100, 300, 200}, 100, 30, displayWidth, displayHeight), (ScreenPoint{100, 185}));
  EXPECT_EQ(origin({-200, 100, 300, 200}, 100, 30, displayWidth, displayHeight), (ScreenPoint{4, 185}));
  // The label is centred on the whole window, not on its visible part, then held 4 inside the
  // display: x 1000 becomes 896 and y 785 becomes 766.
  EXPECT_EQ(origin({900, 700, 300, 200}, 100, 30, displayWidth, displayHeight), (ScreenPoint{896, 766}));
  // When the label is as wide as the display, both margins cannot hold, and the left one wins.
  EXPECT_EQ(origin({0, 0, 100, 100}, 100, 30, 100, displayHeight), (ScreenPoint{4, 35}));
}

}  // namespace
}  // namespace quorvel
