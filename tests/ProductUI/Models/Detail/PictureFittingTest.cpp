/*
 * Checks the arithmetic that turns a picture's pixel size, a container in points, a zoom and the
 * pixels per point into a layout, and the steps by which a zoom grows or shrinks. The functions
 * keep no state, so each case stands alone. A layout holds the container, the scrollable content,
 * the picture's rectangle in it, the factor in effect and the fitting factor. Many cases feed
 * zero, negative, infinite or NaN numbers, which must still give finite geometry.
 */
#include "ProductUI/Models/Detail/PictureFitting.h"
#include "../EdgeNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace quorvel {
namespace {

using EdgeNumbers::nan;
const double inf = std::numeric_limits<double>::infinity();

TEST(PictureFitting, ZoomsInStepByStep) {
  // The next step above the factor is taken. 7.995 already counts as standing on 8, so there is no
  // further step; without that tolerance a click would change almost nothing.
  const std::vector<std::pair<double, std::optional<PictureZoom>>> cases{
      {0.1, PictureZoom::by(0.125)}, {1, PictureZoom::by(1.5)}, {0.7495, PictureZoom::by(1)}, {4, PictureZoom::by(8)},
      {7.995, std::nullopt},         {8, std::nullopt},         {nan, std::nullopt},
  };
  for (const auto& [from, expected] : cases) EXPECT_EQ(PictureFitting::zoomedIn(from), expected) << from;
}

TEST(PictureFitting, ZoomsOutNeverBelowFitting) {
  struct Case {
    double from;
    double fit;
    std::optional<PictureZoom> expected;
  };
  // A step at or below the fitting factor becomes "fit", so from 0.5 with fitting at 0.4 the
  // result is fit and no smaller step. A picture that already fits has nowhere to go.
  const std::vector<Case> cases{
      {1, 1, std::nullopt},           {2, 0.4, PictureZoom::by(1.5)},
      {0.5, 0.4, PictureZoom::fit()}, {0.125, 0.05, PictureZoom::fit()},
      {8, 1, PictureZoom::by(4)},     {nan, 1, std::nullopt},
  };
  for (const auto& [from, fit, expected] : cases) {
    EXPECT_EQ(PictureFitting::zoomedOut(from, fit), expected) << from << " fitting at " << fit;
  }
}

TEST(PictureFitting, FitsShrinksButNeverEnlarges) {
  const PictureSize retina{2880, 1800};
  // At 2 pixels per point the picture is 1440 by 900 points, twice the container, so it is shown
  // at 0.5.
  const PictureLayout fitted = PictureFitting::layout(retina, {720, 450}, PictureZoom::fit(), 2);
  EXPECT_EQ(fitted, (PictureLayout{{720, 450}, {720, 450}, {0, 0, 720, 450}, 0.5, 0.5}));
  EXPECT_TRUE(fitted.fits());
  const PictureLayout actual = PictureFitting::layout(retina, {720, 450}, PictureZoom::by(1), 2);
  EXPECT_EQ(actual, (PictureLayout{{720, 450}, {1440, 900}, {0, 0, 1440, 900}, 1, 0.5}));
  EXPECT_FALSE(actual.fits());

  // The picture stays at factor 1 and is centred: (800 - 100) / 2 = 350 and (600 - 50) / 2 = 275.
  const PictureLayout small = PictureFitting::layout({100, 50}, {800, 600}, PictureZoom::fit(), 1);
  EXPECT_EQ(small, (PictureLayout{{800, 600}, {800, 600}, {350, 275, 100, 50}, 1, 1}));
  // A zoom whose factor cannot be used fits.
  EXPECT_EQ(PictureFitting::layout({100, 50}, {800, 600}, PictureZoom::by(-2), 1), small);
}

TEST(PictureFitting, UnusablePixelsPerPointCountAsOne) {
  const PictureLayout atOne = PictureFitting::layout({1000, 500}, {400, 400}, PictureZoom::fit(), 1);
  for (const double scale : {0.0, -2.0, inf, nan}) {
    EXPECT_EQ(PictureFitting::layout({1000, 500}, {400, 400}, PictureZoom::fit(), scale), atOne) << scale;
  }
}

TEST(PictureFitting, SidesWithoutAreaGiveAnEmptyLayoutWithFiniteGeometry) {
  struct Case {
    PictureSize pixels;
    PictureSize container;
    PictureSize expected;
  };
  // Unusable pixels leave the container as it is. An unusable container side becomes 0 while the
  // other is kept.
  const std::vector<Case> cases{
      {{0, 100}, {300, 200}, {300, 200}},   {{100, -1}, {300, 200}, {300, 200}}, {{inf, 100}, {300, 200}, {300, 200}},
      {{nan, 100}, {300, 200}, {300, 200}}, {{100, 100}, {-10, 300}, {0, 300}},  {{100, 100}, {nan, 300}, {0, 300}},
      {{100, 100}, {300, inf}, {300, 0}},
  };
  for (const auto& [pixels, container, expected] : cases) {
    const PictureLayout empty = PictureFitting::layout(pixels, container, PictureZoom::by(2), 1);
    // The picture shrinks to a point in the middle, and both factors are 1 whatever zoom was asked
    // for.
    EXPECT_EQ(empty, (PictureLayout{expected, expected, {expected.width / 2, expected.height / 2, 0, 0}, 1, 1}))
        << pixels.width << "x" << pixels.height << " in " << container.width << "x" << container.height;
  }
}

TEST(PictureFitting, PlacesBoxesAndMeasuresRectangles) {
  // The box is scaled by the rectangle and then moved: 10 + 0.5 × 200 = 110 and 20 + 0.25 × 100 =
  // 45.
  EXPECT_EQ(PictureFitting::rect({0.5, 0.25, 0.25, 0.5}, {10, 20, 200, 100}), (PictureRect{110, 45, 50, 50}));
  const PictureRect square{0, 0, 10, 10};
  EXPECT_TRUE(square.contains(0, 0));
  // Right and bottom edges lie outside, so rectangles that touch never both contain a point.
  EXPECT_FALSE(square.contains(10, 5));
  EXPECT_FALSE(square.contains(5, 10));
  EXPECT_FALSE((PictureSize{1, nan}).hasArea());
  // An overhang of 0.4 points still fits and 0.6 does not, so rounding noise does not make a
  // picture count as too large.
  const auto wider = [](double extra) { return PictureLayout{{100, 100}, {100, 100}, {0, 0, 100 + extra, 100}, 1, 1}; };
  EXPECT_TRUE(wider(0.4).fits());
  EXPECT_FALSE(wider(0.6).fits());
  // 12.5 rounds up to 13, and a factor that is not finite reads as 100.
  for (const auto& [factor, percent] :
       std::vector<std::pair<double, std::int64_t>>{{0.125, 13}, {1.5, 150}, {1.0 / 3, 33}, {inf, 100}}) {
    EXPECT_EQ(PictureFitting::percent(factor), percent) << factor;
  }
}

}  // namespace
}  // namespace quorvel
