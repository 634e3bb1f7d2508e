/*
 * Checks time arithmetic that stops at the ends of the nanosecond range where plain arithmetic
 * would overflow. Sums, distances and timestamps made of seconds and nanoseconds are tried with
 * ordinary values and with values at or past the limits.
 */
#include "QuorvelCore/SaturatingTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quorvel {
namespace {

using std::chrono::nanoseconds;

constexpr nanoseconds largest = nanoseconds::max();
constexpr nanoseconds smallest = nanoseconds::min();

TEST(SaturatingTime, SumsStopAtTheEndsOfTheRange) {
  struct Case {
    nanoseconds a;
    nanoseconds b;
    nanoseconds sum;
  };
  const std::vector<Case> cases = {
      {nanoseconds(5), nanoseconds(-7), nanoseconds(-2)},
      {largest - nanoseconds(1), nanoseconds(1), largest},
      {nanoseconds(1), largest, largest},
      {largest, largest, largest},
      {smallest, nanoseconds(-1), smallest},
      {smallest, largest, nanoseconds(-1)},
  };
  // The second case lands exactly on the limit, one step before clamping starts. Smallest plus
  // largest gives -1 because the negative side holds one more count than the positive.
  for (const Case& testCase : cases) {
    EXPECT_EQ(SaturatingTime::sum(testCase.a, testCase.b), testCase.sum)
        << testCase.a.count() << " + " << testCase.b.count();
  }
  const std::chrono::system_clock::time_point now = std::chrono::system_clock::now();
  EXPECT_EQ(SaturatingTime::sum(now, largest), std::chrono::system_clock::time_point::max());
}

TEST(SaturatingTime, DistancesStopAtTheLargestCount) {
  EXPECT_EQ(SaturatingTime::distance(nanoseconds(5), nanoseconds(-7)), nanoseconds(12));
  EXPECT_EQ(SaturatingTime::distance(nanoseconds(-7), nanoseconds(5)), nanoseconds(12));
  EXPECT_EQ(SaturatingTime::distance(largest, smallest), largest);
  EXPECT_EQ(SaturatingTime::distance(smallest, largest), largest);
  // This distance is 2^63, one more than the largest count, so it is clamped; the next one fits
  // exactly.
  EXPECT_EQ(SaturatingTime::distance(smallest, nanoseconds(0)), largest);
  EXPECT_EQ(SaturatingTime::distance(largest, nanoseconds(0)), largest);
}

TEST(SaturatingTime, TimestampsOutsideTheClockStopAtItsEnds) {
  struct Case {
    std::int64_t seconds;
    std::int64_t nanos;
    nanoseconds expected;
  };
  // 2300-01-01 and 1600-01-01 lie outside the range; 2262-04-11T23:47:16.854775807Z is its last instant.
  const std::vector<Case> cases = {
      {1'700'000'000, 250'000'000, nanoseconds(1'700'000'000'250'000'000)},
      {-1, 999'999'999, nanoseconds(-1)},
      {9'223'372'036, 854'775'807, largest},
      {9'223'372'036, 854'775'808, largest},
      {10'413'792'000, 0, largest},
      {-11'676'096'000, 0, smallest},
      {-9'223'372'037, 145'224'192, smallest},
  };
  // Nanoseconds count forward even before the epoch: -1 s and 999,999,999 ns make -1 ns. In the
  // last case the seconds alone lie below the range, yet adding 145,224,192 ns gives exactly the
  // smallest count, so the parts must not be clamped before they are joined.
  for (const Case& testCase : cases) {
    EXPECT_EQ(SaturatingTime::fromTimestamp(testCase.seconds, testCase.nanos), testCase.expected)
        << testCase.seconds << " s " << testCase.nanos << " ns";
  }
  EXPECT_EQ(SaturatingTime::dateFromTimestamp(10'413'792'000, 0), std::chrono::system_clock::time_point::max());
}

}  // namespace
}  // namespace quorvel
