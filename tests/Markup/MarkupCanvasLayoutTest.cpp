/*
 * Checks the geometry of the markup canvas with numbers that can be worked out by hand. A layout
 * turns viewport, visible picture part, picture scale and zoom into one factor, and its frame, its
 * content size and the conversions between points and pixels follow from that. The centring tests
 * build on it: they place content smaller than the view and keep the same picture point in the
 * middle when the zoom changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Markup/Canvas/MarkupCanvasCentring.h"
#include "Markup/Canvas/MarkupCanvasLayout.h"

namespace quorvel {
namespace {

// Stand for unusable measurements in the tables below, which must lead to fallback values and not
// spread into the results.
constexpr double canvasInfinity = std::numeric_limits<double>::infinity();
constexpr double canvasNaN = std::numeric_limits<double>::quiet_NaN();

// Inputs of one layout and the two factors expected of it. The fit factor depends on viewport and
// picture alone, while the factor is the one in use under the given zoom, so a fixed zoom can make
// them differ.
struct CanvasFitCase {
  const char* name;
  MarkupSize viewport;
  MarkupRect visible;
  double scale;
  MarkupZoom zoom;
  double fitFactor;
  double factor;
};

// For the wide picture, 548 less two margins of 24 leaves 500 points. 2000 pixels at scale 2 are
// 1000 points wide, so the fit is 0.5; the height would allow 952 / 500 and does not limit it. A
// fit stays between 0.02 and 1, a chosen scale between 0.02 and 8.
TEST(MarkupCanvasLayoutTest, FitAndFactorFollowViewportPictureAndZoom) {
  const MarkupRect picture{0, 0, 2000, 1000};
  const CanvasFitCase cases[] = {
      {"viewport not laid out", {0, 0}, picture, 2, MarkupZoom::fit(), 1, 1},
      {"viewport only as wide as the margins", {48, 1000}, picture, 2, MarkupZoom::fit(), 1, 1},
      {"wide picture fits by its width", {548, 1000}, picture, 2, MarkupZoom::fit(), 0.5, 0.5},
      {"never above its own size", {5000, 5000}, picture, 2, MarkupZoom::fit(), 1, 1},
      {"a tiny fit is raised to the smallest", {148, 148}, {0, 0, 100000, 100}, 1, MarkupZoom::fit(), 0.02, 0.02},
      {"empty visible part", {548, 1000}, {0, 0, 0, 100}, 1, MarkupZoom::fit(), 1, 1},
      {"NaN viewport", {canvasNaN, 1000}, picture, 2, MarkupZoom::fit(), 1, 1},
      {"scale 0 counts as 1", {1048, 1000}, picture, 0, MarkupZoom::fit(), 0.5, 0.5},
      {"negative scale counts as 1", {1048, 1000}, picture, -2, MarkupZoom::fit(), 0.5, 0.5},
      {"infinite scale counts as 1", {1048, 1000}, picture, canvasInfinity, MarkupZoom::fit(), 0.5, 0.5},
      {"a scale above the largest", {548, 1000}, picture, 2, MarkupZoom::scale(20), 0.5, 8},
      {"a scale below the smallest", {548, 1000}, picture, 2, MarkupZoom::scale(0.001), 0.5, 0.02},
      {"an infinite scale counts as 1", {548, 1000}, picture, 2, MarkupZoom::scale(canvasInfinity), 0.5, 1},
      {"a NaN scale counts as 1", {548, 1000}, picture, 2, MarkupZoom::scale(canvasNaN), 0.5, 1},
      {"a scale below the fit", {548, 1000}, picture, 2, MarkupZoom::scale(0.3), 0.5, 0.3},
  };
  for (const CanvasFitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MarkupCanvasLayout layout(c.viewport, c.visible, c.scale, c.zoom);
    EXPECT_DOUBLE_EQ(layout.fitFactor, c.fitFactor);
    EXPECT_DOUBLE_EQ(layout.factor, c.factor);
    // The visible part is handed back as given, even when it is empty and the factors fall back to
    // 1.
    EXPECT_EQ(layout.visible, c.visible);
  }
}

TEST(MarkupCanvasLayoutTest, FittedWidePictureLiesInsideItsMargins) {
  const MarkupCanvasLayout layout({548, 1000}, {0, 0, 2000, 1000}, 2, MarkupZoom::fit());
  // Scale 2 divided by factor 0.5. The 2000 by 1000 pixels thus take 500 by 250 points, and the
  // content adds 24 on every side: 548 by 298.
  EXPECT_DOUBLE_EQ(layout.pixelsPerPoint(), 4);
  EXPECT_EQ(layout.percent(), 50);
  EXPECT_EQ(layout.pictureFrame(), (MarkupRect{24, 24, 500, 250}));
  EXPECT_EQ(layout.contentSize(), (MarkupSize{548, 298}));
}

TEST(MarkupCanvasLayoutTest, ConvertsBetweenCanvasPointsAndPicturePixels) {
  const MarkupCanvasLayout layout({2000, 2000}, {100, 50, 400, 300}, 2, MarkupZoom::scale(1));
  EXPECT_EQ(layout.canvasPoint({100, 50}), (MarkupPoint{24, 24}));
  // At 2 pixels per point, 124 less the margin of 24 is 100 points or 200 pixels, and the visible
  // part starts at 100, which gives 300. Vertically, 50 points are 100 pixels, plus 50.
  EXPECT_EQ(layout.picturePoint({124, 74}), (MarkupPoint{300, 150}));
  EXPECT_EQ(layout.canvasRect({100, 50, 40, 20}), (MarkupRect{24, 24, 20, 10}));
  // Points in the margin map before the visible part, unclamped, and back again.
  EXPECT_EQ(layout.picturePoint({0, 4}), (MarkupPoint{52, 10}));
  // Clamping to the visible part would break this way back, as every margin point would land on
  // the picture's edge.
  EXPECT_EQ(layout.canvasPoint(layout.picturePoint({0, 4})), (MarkupPoint{0, 4}));
}

TEST(MarkupCanvasLayoutTest, PercentRoundsHalvesAwayFromZero) {
  const MarkupRect picture{0, 0, 100, 100};
  // An empty viewport does not matter here, since a chosen scale needs no room to fit into.
  EXPECT_EQ(MarkupCanvasLayout({0, 0}, picture, 1, MarkupZoom::scale(0.3333)).percent(), 33);
  // 0.125 is exact in binary, so this is a true half: 12.5 becomes 13, where rounding to even
  // would give 12.
  EXPECT_EQ(MarkupCanvasLayout({0, 0}, picture, 1, MarkupZoom::scale(0.125)).percent(), 13);
  // The fit would be 100 / 100000, but the percentage follows the factor raised to 0.02.
  EXPECT_EQ(MarkupCanvasLayout({148, 148}, {0, 0, 100000, 100}, 1, MarkupZoom::fit()).percent(), 2);
}

// A position on the zoom scale and where one step in either direction leads from it.
struct CanvasStepCase {
  double factor;
  double fitFactor;
  MarkupZoom in;
  MarkupZoom out;
};

// A factor close to a step counts as standing on it, so 0.9995 goes in to 1.5 and not to 1.
// Stepping out ends at the fit once the next step down would not lie above it: from 1 with a fit
// of 0.75, the step 0.75 gives way to the fit. At 8, stepping in stays put.
TEST(MarkupCanvasLayoutTest, ZoomStepsMoveOffTheStepTheyStandOn) {
  const CanvasStepCase cases[] = {
      {1, 0.5, MarkupZoom::scale(1.5), MarkupZoom::scale(0.75)},
      {1, 0.75, MarkupZoom::scale(1.5), MarkupZoom::fit()},
      {0.9995, 0.5, MarkupZoom::scale(1.5), MarkupZoom::scale(0.75)},
      {0.2501, 0.02, MarkupZoom::scale(0.5), MarkupZoom::fit()},
      {0.75, 0.6, MarkupZoom::scale(1), MarkupZoom::fit()},
      {0.37, 0.37, MarkupZoom::scale(0.5), MarkupZoom::fit()},
      {1.5, 0.4, MarkupZoom::scale(2), MarkupZoom::scale(1)},
      {0.3, 0.29, MarkupZoom::scale(0.5), MarkupZoom::fit()},
      {4, 0.5, MarkupZoom::scale(8), MarkupZoom::scale(3)},
      {8, 0.5, MarkupZoom::scale(8), MarkupZoom::scale(4)},
  };
  for (const CanvasStepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "factor " << c.factor << ", fit " << c.fitFactor);
    // A viewport whose room is the fit factor times the 100-point picture, or a small one for the
    // smallest fit.
    const double room = c.fitFactor * 100 + 2 * MarkupCanvasLayout::margin;
    // With a fit of 0.5 the room is 98 points, and 98 less 48 leaves 50 for the 100-point picture.
    // Where both factors are equal the fit itself is chosen, so that stepping starts from there
    // too.
    const MarkupCanvasLayout layout({room, room}, {0, 0, 100, 100}, 1,
                                    c.factor == c.fitFactor ? MarkupZoom::fit() : MarkupZoom::scale(c.factor));
    // Adding the margins and taking them off again can cost a last digit, hence a tolerance.
    // Checked first, since the steps mean nothing if the layout missed its factors.
    ASSERT_NEAR(layout.fitFactor, c.fitFactor, 1e-12);
    ASSERT_NEAR(layout.factor, c.factor, 1e-12);
    EXPECT_EQ(layout.steppedIn(), c.in);
    EXPECT_EQ(layout.steppedOut(), c.out);
  }
}

TEST(MarkupCanvasLayoutTest, ZoomsCompareByCaseAndFactor) {
  EXPECT_EQ(MarkupZoom::fit(), MarkupZoom::fit());
  EXPECT_EQ(MarkupZoom::scale(2), MarkupZoom::scale(2));
  EXPECT_NE(MarkupZoom::scale(2), MarkupZoom::scale(2.5));
  // The fit stays a case of its own and equals no scale, not even the one it may currently amount
  // to.
  EXPECT_NE(MarkupZoom::scale(1), MarkupZoom::fit());
}

// 1001 less 600 leaves 401, whose half 200.5 is floored to 200; 1000 less 600.8 gives 199.6 and so
// 199. Content larger than the view gets 0 rather than a negative offset, on each axis by itself,
// and so do values that are not finite.
TEST(MarkupCanvasCentringTest, OffsetIsTheFlooredHalfOfTheRoomLeft) {
  struct Case {
    MarkupSize view;
    MarkupSize content;
    MarkupPoint offset;
  };
  const Case cases[] = {
      {{1000, 800}, {600, 400}, {200, 200}},
      {{1001, 800}, {600, 400}, {200, 200}},
      {{1000, 800}, {600.8, 400}, {199, 200}},
      {{1000, 800}, {1400, 400}, {0, 200}},
      {{1000, 800}, {1000, 800}, {0, 0}},
      {{canvasNaN, 800}, {600, canvasInfinity}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.view.width << " x " << c.view.height);
    EXPECT_EQ(MarkupCanvasCentring::offset(c.view, c.content), c.offset);
  }
}

// The fit shows 4 pixels per point and the zoom to 2 shows 1, so the picture grows from 1000 to
// 4000 points in width. The anchor is kept in picture pixels because those do not change with the
// zoom.
TEST(MarkupCanvasCentringTest, AZoomScrollsTheCentrePictureToTheMiddleAgain) {
  const MarkupCanvasLayout before({1048, 848}, {0, 0, 4000, 3000}, 2, MarkupZoom::fit());
  const MarkupPoint beforeOffset{10, 0};
  const MarkupPoint centre{510, 400};
  const MarkupPoint anchor = MarkupCanvasCentring::anchor(before, beforeOffset, centre);

  const MarkupCanvasLayout after({1048, 848}, {0, 0, 4000, 3000}, 2, MarkupZoom::scale(2));
  const MarkupSize visible{1000, 800};
  // The enlarged content exceeds the view on both axes, so no centring offset is left and zero is
  // passed.
  const MarkupPoint scroll = MarkupCanvasCentring::anchoredScroll(after, {0, 0}, anchor, visible);
  const MarkupPoint middle{scroll.x + visible.width / 2, scroll.y + visible.height / 2};
  const MarkupPoint shown = after.picturePoint(middle);
  EXPECT_NEAR(shown.x, anchor.x, 1e-9);
  EXPECT_NEAR(shown.y, anchor.y, 1e-9);
}

}  // namespace
}  // namespace quorvel
