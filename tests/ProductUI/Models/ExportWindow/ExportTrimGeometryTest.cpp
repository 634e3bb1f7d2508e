/*
 * Checks the trim bar's mapping between a time and a horizontal position. The track starts 14
 * points in and is 28 points shorter than the bar, but at least one point long, and both
 * directions clamp to its ends.
 */
#include "ProductUI/Models/ExportWindow/ExportTrimGeometry.h"

#include <gtest/gtest.h>

#include <limits>

namespace quorvel {
namespace {

namespace G = ExportTrimGeometry;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

TEST(ExportTrimGeometry, ANarrowBarKeepsATrackOfOnePoint) {
  for (const double width : {0.0, 10.0, 29.0, -5.0, nan}) {
    EXPECT_EQ(G::trackWidth(width), 1) << width;
    EXPECT_GE(G::position(12, 12, width), 14) << width;
    EXPECT_LE(G::position(12, 12, width), 15) << width;
  }
  EXPECT_EQ(G::trackWidth(30), 2);
  EXPECT_EQ(G::trackWidth(880), 852);
}

TEST(ExportTrimGeometry, PositionsAndTimesMirrorEachOtherWithinTheTrack) {
  EXPECT_EQ(G::position(0, 12, 880), 14);
  EXPECT_EQ(G::position(12, 12, 880), 866);
  // Half of the 852-point track is 426, plus the inset of 14 gives 440; the next line goes back
  // the same way.
  EXPECT_EQ(G::position(6, 12, 880), 440);
  EXPECT_EQ(G::time(440, 12, 880), 6);
  EXPECT_EQ(G::time(0, 12, 880), 0);
  EXPECT_EQ(G::time(900, 12, 880), 12);
  EXPECT_EQ(G::position(-3, 12, 880), 14);
  EXPECT_EQ(G::position(40, 12, 880), 866);
}

TEST(ExportTrimGeometry, NumbersThatAreNoTimesEndAtTheInsetOrZero) {
  for (const double duration : {0.0, -1.0, nan, infinity}) {
    EXPECT_EQ(G::position(3, duration, 880), 14) << duration;
    EXPECT_EQ(G::time(500, duration, 880), 0) << duration;
  }
  EXPECT_EQ(G::position(nan, 12, 880), 14);
  // An infinite time clamps to the end, unlike NaN, which goes to the start.
  EXPECT_EQ(G::position(infinity, 12, 880), 866);
  EXPECT_EQ(G::time(nan, 12, 880), 0);
  EXPECT_EQ(G::time(-infinity, 12, 880), 0);
}

}  // namespace
}  // namespace quorvel
