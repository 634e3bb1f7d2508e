/*
 * Checks the arithmetic of rectangles and pixel snapping, the conversion of coordinates between
 * displays, and the JSON form of these values. A layout converts between a global space with y
 * upwards, a global space with y downwards, and a space for each display counted from its top-left
 * corner. Finding the display for a point or rectangle rests on the same conversions and on
 * half-open edges. Where a space or an overlap can't be found the answer is nullopt, whereas
 * malformed JSON throws.
 */
#include "CaptureBar/Geometry/CoordinateSpace.h"
#include "CaptureBar/Geometry/DisplayLayout.h"
#include "CaptureBar/Geometry/ScreenGeometry.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <vector>

#include "TwoDisplays.h"

namespace quorvel {
namespace {

using testing::primaryDisplay;
using testing::secondDisplay;
using testing::twoDisplays;

const CoordinateSpace appKit = CoordinateSpace::appKitGlobal();
const CoordinateSpace quartz = CoordinateSpace::quartzGlobal();
CoordinateSpace onDisplay(std::uint32_t id) { return CoordinateSpace::display(DisplayID{id}); }

TEST(ScreenRect, SpansCornersInAnyOrder) {
  EXPECT_EQ(ScreenRect::spanning({30, 40}, {10, 60}), (ScreenRect{10, 40, 20, 20}));
  EXPECT_EQ(ScreenRect::spanning({10, 60}, {30, 40}), (ScreenRect{10, 40, 20, 20}));
}

TEST(ScreenRect, IsEmptyWithoutPositiveFiniteExtent) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    ScreenRect rect;
    bool empty;
  };
  // The origin counts as well as the size: a rectangle at -infinity is empty even with a width and
  // height of 10. A negative origin is fine as long as it is finite.
  const std::vector<Case> cases{
      {{0, 0, 0, 10}, true},        {{0, 0, 10, -1}, true},         {{nan, 0, 10, 10}, true},
      {{0, 0, infinity, 10}, true}, {{0, -infinity, 10, 10}, true}, {{-5, -5, 0.25, 0.25}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.rect.isEmpty(), c.empty) << ::testing::PrintToString(c.rect);
}

TEST(ScreenRect, ContainsIsClosedAtTheMinimumAndOpenAtTheMaximumEdges) {
  // The maximum edges are at 10 + 30 = 40 and 20 + 40 = 60. Leaving them out means two rectangles
  // side by side don't both claim the shared edge.
  const ScreenRect rect{10, 20, 30, 40};
  EXPECT_TRUE(rect.contains({10, 20}));
  EXPECT_TRUE(rect.contains({39.999, 59.999}));
  EXPECT_FALSE(rect.contains({40, 30}));
  EXPECT_FALSE(rect.contains({20, 60}));
  EXPECT_FALSE(rect.contains({9.999, 30}));
}

TEST(ScreenRect, IntersectionNeedsAnOverlapOfPositiveArea) {
  const ScreenRect rect{0, 0, 100, 50};
  EXPECT_EQ(rect.intersection(rect), rect);
  EXPECT_EQ(rect.intersection({50, 25, 100, 100}), (ScreenRect{50, 25, 50, 25}));
  EXPECT_EQ(rect.intersection({100, 0, 10, 10}), std::nullopt);
  EXPECT_EQ(rect.intersection({100, 50, 10, 10}), std::nullopt);
  EXPECT_EQ(rect.intersection({-20, 10, 500, 5}), (ScreenRect{0, 10, 100, 5}));
}

TEST(ScreenRect, PixelSizeRoundsHalvesAwayFromZero) {
  // 100.25 × 2 = 200.5 goes up to 201, and -0.25 × 2 = -0.5 goes down to -1, so rounding is
  // symmetric about zero.
  EXPECT_EQ((ScreenRect{0, 0, 100.25, 0.25}.pixelSize(2)), (PixelSize{201, 1}));
  EXPECT_EQ((ScreenRect{0, 0, 100.2, 0.2}.pixelSize(2)), (PixelSize{200, 0}));
  EXPECT_EQ((ScreenRect{0, 0, -0.25, 1.5}.pixelSize(2)), (PixelSize{-1, 3}));
  EXPECT_EQ(snappedToPixelGrid(10.25, 2), 10.5);
  EXPECT_EQ(snappedToPixelGrid(-10.25, 2), -10.5);
  // A scale of 0 has no grid to snap to, so the value comes back unchanged instead of being
  // divided by zero.
  EXPECT_EQ(snappedToPixelGrid(10.3, 0), 10.3);
}

TEST(DisplayDescription, KeepsNoNegativeTopInset) {
  // The constructor raises the inset to 0, and NaN ends up there too.
  EXPECT_EQ((DisplayDescription{DisplayID{1}, {}, 2, -5}.topInset), 0);
  EXPECT_EQ((DisplayDescription{DisplayID{1}, {}, 2, std::nan("")}.topInset), 0);
  EXPECT_EQ((DisplayDescription{DisplayID{1}, {}, 2, 32}.topInset), 32);
  EXPECT_EQ(secondDisplay().bounds(), (ScreenRect{0, 0, 1920, 1080}));
  EXPECT_EQ(primaryDisplay().pixelSize(), (PixelSize{2880, 1800}));
}

TEST(DisplayLayout, PrimaryIsTheDisplayAtTheOriginElseTheFirst) {
  EXPECT_EQ(DisplayLayout{}.primary(), std::nullopt);
  EXPECT_EQ((DisplayLayout{{secondDisplay(), primaryDisplay()}}.primary()), primaryDisplay());
  const DisplayDescription left{DisplayID{7}, {-800, 50, 800, 600}, 1, 0};
  // Neither display is at the origin, so the first listed serves as primary.
  EXPECT_EQ((DisplayLayout{{left, secondDisplay()}}.primary()), left);
}

TEST(DisplayLayout, ConvertsBetweenTheThreeSpaces) {
  const DisplayLayout layout = twoDisplays();
  struct Case {
    const char* what;
    ScreenRect rect;
    CoordinateSpace from;
    CoordinateSpace to;
    std::optional<ScreenRect> expected;
  };
  // The second display's top edge is at 100 + 1080 = 1180 in appKit and at 900 - 1180 = -280 in
  // quartz. A rectangle keeps its size, but between upward and downward spaces its origin changes
  // corner: 1180 - 20 - 50 = 1110 in the third case. A display that isn't in the layout fails even
  // when both spaces are the same.
  const std::vector<Case> cases{
      {"pointer onto the second display's top edge", {1500, 1180, 0, 0}, appKit, onDisplay(2), ScreenRect{60, 0, 0, 0}},
      {"pointer into quartz", {1500, 1180, 0, 0}, appKit, quartz, ScreenRect{1500, -280, 0, 0}},
      {"second display's area to appKit", {10, 20, 100, 50}, onDisplay(2), appKit, ScreenRect{1450, 1110, 100, 50}},
      {"quartz window onto the second display",
       {1500, -200, 300, 200},
       quartz,
       onDisplay(2),
       ScreenRect{60, 80, 300, 200}},
      {"between the two displays' spaces",
       {10, 20, 100, 50},
       onDisplay(2),
       onDisplay(1),
       ScreenRect{1450, -260, 100, 50}},
      {"quartz and the primary's own space agree",
       {10, 20, 100, 50},
       quartz,
       onDisplay(1),
       ScreenRect{10, 20, 100, 50}},
      {"same global space", {1, 2, 3, 4}, quartz, quartz, ScreenRect{1, 2, 3, 4}},
      {"same display", {1, 2, 3, 4}, onDisplay(2), onDisplay(2), ScreenRect{1, 2, 3, 4}},
      {"from a display not in the layout", {1, 2, 3, 4}, onDisplay(9), appKit, std::nullopt},
      {"to a display not in the layout", {1, 2, 3, 4}, appKit, onDisplay(9), std::nullopt},
      {"same display not in the layout", {1, 2, 3, 4}, onDisplay(9), onDisplay(9), std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(layout.convert(c.rect, c.from, c.to), c.expected) << c.what;

  EXPECT_EQ(layout.convert(ScreenPoint{1500, 1180}, appKit, onDisplay(2)), (ScreenPoint{60, 0}));
}

TEST(DisplayLayout, EmptyLayoutConvertsNothing) {
  const DisplayLayout empty;
  // Even a conversion from a space to itself fails, since there is no primary display to define
  // the global spaces.
  for (const CoordinateSpace space : {appKit, quartz, onDisplay(1)}) {
    EXPECT_EQ(empty.convert(ScreenRect{0, 0, 1, 1}, space, space), std::nullopt);
    EXPECT_EQ(empty.convert(ScreenPoint{0, 0}, space, appKit), std::nullopt);
    EXPECT_EQ(empty.displayContaining({0, 0}, space), std::nullopt);
  }
}

TEST(DisplayLayout, FlipsByTheFirstDisplayWhenNoneIsAtTheOrigin) {
  const DisplayDescription a{DisplayID{3}, {100, 50, 800, 600}, 1, 0};
  const DisplayDescription b{DisplayID{4}, {900, 50, 800, 600}, 1, 0};
  const DisplayLayout layout{{a, b}};
  // The flip uses the first display's height, 600, and not its top edge at 50 + 600 = 650, so y =
  // 600 becomes 0 in quartz. The display's own space does count from that edge: 650 - 600 = 50.
  // The second display's top-left corner therefore lands at 600 - 650 = -50 in quartz.
  EXPECT_EQ(layout.convert(ScreenPoint{150, 600}, appKit, quartz), (ScreenPoint{150, 0}));
  EXPECT_EQ(layout.convert(ScreenPoint{150, 600}, appKit, onDisplay(3)), (ScreenPoint{50, 50}));
  EXPECT_EQ(layout.convert(ScreenPoint{0, 0}, onDisplay(4), quartz), (ScreenPoint{900, -50}));
}

TEST(DisplayLayout, DisplayContainingOwnsTheLeftAndTopEdges) {
  const DisplayLayout layout = twoDisplays();
  struct Case {
    const char* what;
    ScreenPoint point;
    CoordinateSpace space;
    std::optional<DisplayID> expected;
  };
  // In appKit y grows upwards, so the top edge a display owns is the one with the larger y: 900 is
  // on the primary and 0 is not. In the last case the space belongs to the primary, yet the whole
  // layout is searched and (1440, 10) falls on the second display.
  const std::vector<Case> cases{
      {"shared vertical edge", {1440, 500}, appKit, DisplayID{2}},
      {"just left of it", {1439.5, 500}, appKit, DisplayID{1}},
      {"primary's top edge", {100, 900}, appKit, DisplayID{1}},
      {"primary's bottom edge", {100, 0}, appKit, std::nullopt},
      {"second display's top edge", {2000, 1180}, appKit, DisplayID{2}},
      {"second display's bottom edge", {2000, 100}, appKit, std::nullopt},
      {"quartz top-left of the primary", {0, 0}, quartz, DisplayID{1}},
      {"quartz above the primary", {100, -1}, quartz, std::nullopt},
      {"a display's own origin", {0, 0}, onDisplay(2), DisplayID{2}},
      {"off the primary's right edge, in its own space", {1440, 10}, onDisplay(1), DisplayID{2}},
  };
  for (const Case& c : cases) {
    const auto found = layout.displayContaining(c.point, c.space);
    EXPECT_EQ(found ? std::optional(found->id) : std::nullopt, c.expected) << c.what;
  }
}

TEST(DisplayLayout, DisplayHoldingMostOfARectangleTiesToTheFirstListed) {
  const DisplayLayout layout = twoDisplays();
  const DisplayLayout reversed{{secondDisplay(), primaryDisplay()}};
  // Spans x from 1340 to 1540, which puts 100 points on either side of the shared edge at 1440.
  // The order of the list settles the tie; one more point of width, as below, gives it to the
  // second display.
  const ScreenRect evenlySplit{1340, 200, 200, 100};
  EXPECT_EQ(layout.displayHoldingMostOf(evenlySplit, appKit), primaryDisplay());
  EXPECT_EQ(reversed.displayHoldingMostOf(evenlySplit, appKit), secondDisplay());

  EXPECT_EQ(layout.displayHoldingMostOf({1340, 200, 201, 100}, appKit), secondDisplay());
  EXPECT_EQ(layout.displayHoldingMostOf({1440, 200, 100, 100}, appKit), secondDisplay());
  EXPECT_EQ(layout.displayHoldingMostOf({1300, 900, 100, 50}, appKit), std::nullopt);
  EXPECT_EQ(layout.displayHoldingMostOf({0, 0, 10, 10}, onDisplay(9)), std::nullopt);
  EXPECT_EQ(layout.displayHoldingMostOf({1500, -200, 300, 200}, quartz), secondDisplay());
}

TEST(GeometryCoding, RoundTripsAndReadsStrictly) {
  const DisplayDescription display{DisplayID{42}, {1440, 100, 1920, 1080}, 2, 32};
  const nlohmann::json encoded = display;
  EXPECT_EQ(encoded, nlohmann::json::parse(
                         R"({"id":{"rawValue":42},"appKitFrame":{"x":1440,"y":100,"width":1920,"height":1080},
                             "pixelScale":2,"topInset":32})"));
  EXPECT_EQ(encoded.get<DisplayDescription>(), display);

  nlohmann::json negativeInset = encoded;
  negativeInset["topInset"] = -5;
  negativeInset["unknown"] = true;
  // Decoding keeps the stored -5, unlike the constructor, which would raise it to 0. The unknown
  // key is ignored.
  EXPECT_EQ(negativeInset.get<DisplayDescription>().topInset, -5);

  EXPECT_EQ(nlohmann::json::parse(R"({"x":1,"y":2.5})").get<ScreenPoint>(), (ScreenPoint{1, 2.5}));
  EXPECT_EQ(nlohmann::json::parse(R"({"width":3,"height":4})").get<PixelSize>(), (PixelSize{3, 4}));
  EXPECT_EQ(nlohmann::json::parse(R"({"rawValue":7})").get<WindowID>(), WindowID{7});

  // In turn: a missing member, a number given as text, a Boolean, and an array in place of an
  // object.
  for (const char* text : {R"({"x":1,"y":2,"width":3})", R"({"x":"1","y":2,"width":3,"height":4})",
                           R"({"x":true,"y":2,"width":3,"height":4})", R"([1,2,3,4])"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<ScreenRect>(), nlohmann::json::exception) << text;
  }
  // 4294967296 is 2^32, one more than 32 bits can hold. The JSON library converts between number
  // types without a range check, so -1, fractions and Booleans need refusing explicitly, or they
  // would turn into some other display's ID.
  for (const char* text :
       {R"({"rawValue":-1})", R"({"rawValue":4294967296})", R"({"rawValue":1.5})", R"({"rawValue":true})", R"({})"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<DisplayID>(), nlohmann::json::exception) << text;
  }
}

}  // namespace
}  // namespace quorvel
