/*
 * Feeds sequences of block start times to a tracker that compares each with the time the previous
 * block led it to expect. Differences within the tolerance are ignored; larger ones are returned
 * as signed frame gaps and summed up. A non-finite time or a reset clears the expectation, so the
 * next block has nothing to be compared with.
 */
#include "RealtimeAudio/SampleTimeContinuity.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quorvel {
namespace {

// The gaps are the results of the successive observe calls; the remaining fields are the counters
// after the last one.
struct ContinuityCase {
  std::vector<double> sampleTimes;
  std::vector<std::int64_t> gaps;
  std::int64_t discontinuities;
  std::int64_t total;
  std::int64_t net;
  std::int64_t latePairs;
};

TEST(SampleTimeContinuityTest, CountsGapsAndLateDeliveries) {
  // In the first case 1512.5 is within 0.5 of 1512, and the next expectation follows the observed
  // time: 1512.5 + 512 = 2024.5. So 2027.5 gives 3, and 2536.5 against 2539.5 gives -3. The total
  // adds sizes (6), the net adds signs (0), and the equal and opposite gaps make one late pair. In
  // the second case 2 and -3 do not cancel, so there is no pair. In the third, 2.5 rounds to 3.
  const std::vector<ContinuityCase> cases = {
      {{1000, 1512.5, 2027.5, 2536.5}, {0, 0, 3, -3}, 2, 6, 0, 1},
      {{1000, 1514, 2023}, {0, 2, -3}, 2, 5, -1, 0},
      {{1000, 1514.5}, {0, 3}, 1, 3, 3, 0},
  };
  for (const ContinuityCase& test : cases) {
    SampleTimeContinuity continuity;
    std::vector<std::int64_t> gaps;
    for (double time : test.sampleTimes) gaps.push_back(continuity.observe(time, 512, 0.5));
    EXPECT_EQ(gaps, test.gaps);
    EXPECT_EQ(continuity.discontinuityCount(), test.discontinuities);
    EXPECT_EQ(continuity.totalGapFrames(), test.total);
    EXPECT_EQ(continuity.netGapFrames(), test.net);
    EXPECT_EQ(continuity.lateDeliveredPairs(), test.latePairs);
  }
}

TEST(SampleTimeContinuityTest, ANonFiniteTimeStartsAfresh) {
  SampleTimeContinuity continuity;
  continuity.observe(1000.0, 512, 0.5);
  EXPECT_EQ(continuity.observe(std::numeric_limits<double>::infinity(), 512, 0.5), 0);
  EXPECT_FALSE(continuity.nextExpectedSampleTime());
  // With the expectation cleared, the leap to 90000 is a fresh start and not a gap.
  EXPECT_EQ(continuity.observe(90000.0, 512, 0.5), 0);
  EXPECT_EQ(continuity.discontinuityCount(), 0);
  EXPECT_EQ(continuity.nextExpectedTicks(), 90512U);

  // Whole ticks continue from the same expectation: 90513 - 90512 = 1.
  EXPECT_EQ(continuity.observe(std::uint64_t{90513}, 10), 1);
  continuity.reset();
  EXPECT_FALSE(continuity.nextExpectedTicks());
  EXPECT_EQ(continuity.discontinuityCount(), 0);
}

}  // namespace
}  // namespace quorvel
