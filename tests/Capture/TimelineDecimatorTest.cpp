/*
 * Feeds synthetic timeline marks through the decimator and checks which ones survive the thinning
 * and how far host time strays from the nominal tick rate. Marks go in one at a time through
 * `add`, whose result says whether the mark was kept, and `finish` then secures the last one;
 * `decimate` gives the same result for a whole list. The step error is measured separately over
 * neighbouring marks and includes marks that the thinning passes over.
 */
#include "Capture/TimelineDecimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace quorvel {
namespace {

using Flag = TimelineMark::Flag;

// The third field is the sample time cut to whole frames, so `mark(0.5)` differs from `mark(0)` in
// its sample time alone.
TimelineMark mark(double sampleTime, std::uint32_t flags = Flag::stamped, std::uint64_t hostTime = 0) {
  return TimelineMark{hostTime, sampleTime, static_cast<std::int64_t>(sampleTime), 512, flags};
}

std::vector<double> sampleTimes(const std::vector<TimelineMark>& marks) {
  std::vector<double> times;
  for (const TimelineMark& kept : marks) times.push_back(kept.sampleTime);
  return times;
}

TEST(TimelineDecimatorTest, KeepsTheFirstMarkAtOrPastEachIntervalAndEveryFlaggedMark) {
  TimelineDecimator decimator(48000, 0);
  EXPECT_TRUE(decimator.add(mark(0, Flag::afterDrop | Flag::hostTimeFallback)));
  // 94 × 512 = 48128 is the first step at or past 48000. The next must reach 48128 + 48000 =
  // 96128, which 188 × 512 = 96256 does and 95744 does not.
  for (double time = 512; time < 100'000; time += 512) decimator.add(mark(time));
  EXPECT_EQ(sampleTimes(decimator.kept()), (std::vector<double>{0, 48128, 96256}));

  // A drop 100 frames on is kept, and the next interval counts from it.
  EXPECT_TRUE(decimator.add(mark(96356, Flag::stamped | Flag::afterDrop)));
  EXPECT_FALSE(decimator.add(mark(96356 + 47999)));
  EXPECT_TRUE(decimator.add(mark(96356 + 48000)));
  // One opening mark, 195 from the loop and three after it: marks passed over count too.
  EXPECT_EQ(decimator.observedCount(), 199);
}

TEST(TimelineDecimatorTest, FinishKeepsTheLastMarkOnlyWhenTheRulePassedItOver) {
  TimelineDecimator decimator(1000, 0);
  decimator.finish();
  EXPECT_TRUE(decimator.kept().empty());
  decimator.add(mark(0));
  decimator.add(mark(10));
  decimator.finish();
  // A second call must not add the mark at 10 again.
  decimator.finish();
  EXPECT_EQ(sampleTimes(decimator.kept()), (std::vector<double>{0, 10}));
  decimator.add(mark(2000));
  decimator.finish();
  EXPECT_EQ(sampleTimes(decimator.kept()), (std::vector<double>{0, 10, 2000}));
}

TEST(TimelineDecimatorTest, StepErrorOnlyBetweenCleanMarks) {
  constexpr double ticksPerFrame = 1e9 / 48000;
  const auto ticks = [](double frames) { return static_cast<std::uint64_t>(frames * ticksPerFrame); };
  TimelineDecimator decimator = TimelineDecimator::forClock(48000, 1e9);
  EXPECT_DOUBLE_EQ(decimator.interval(), 48000);
  EXPECT_DOUBLE_EQ(decimator.nominalTicksPerFrame(), ticksPerFrame);
  decimator.add(mark(0, Flag::stamped, 1000));
  EXPECT_FALSE(decimator.maxHostTimeStepError());
  // 480 frames at 48000 a second last 10 ms, which is 10,000,000 ticks at 1e9 a second; the extra
  // 30 is the error.
  decimator.add(mark(480, Flag::stamped, 1000 + ticks(480) + 30));
  EXPECT_NEAR(*decimator.maxHostTimeStepError(), 30, 1e-6);
  // A fallback host time, and the step after it, are not measured; nor is a step into a discontinuity.
  decimator.add(mark(960, Flag::stamped | Flag::hostTimeFallback, 99'999'999));
  decimator.add(mark(1440, Flag::stamped, 1'000'000'000));
  decimator.add(mark(1920, Flag::stamped | Flag::afterDiscontinuity, 1));
  EXPECT_NEAR(*decimator.maxHostTimeStepError(), 30, 1e-6);
  // A drop still measures; the host clock may wrap between two marks.
  TimelineDecimator wrapping = TimelineDecimator::forClock(48000, 1e9);
  // The next host time passes the 64-bit limit and starts again from zero. Unsigned subtraction
  // still yields the true step of 10,000,012 ticks, 12 over nominal.
  const std::uint64_t nearEnd = std::numeric_limits<std::uint64_t>::max() - 100;
  wrapping.add(mark(0, Flag::stamped, nearEnd));
  wrapping.add(mark(480, Flag::stamped | Flag::afterDrop, nearEnd + ticks(480) + 12));
  EXPECT_NEAR(*wrapping.maxHostTimeStepError(), 12, 1e-6);
}

TEST(TimelineDecimatorTest, UnusableIntervalsAndClocksFallBack) {
  constexpr double infinity = std::numeric_limits<double>::infinity();
  for (const double interval : {0.5, infinity, std::nan(""), -3.0}) {
    EXPECT_EQ(TimelineDecimator(interval, 0).interval(), 1) << interval;
    // With the interval replaced by 1, the mark at 0.5 is passed over; taken literally, an
    // interval of 0.5 would keep all three.
    EXPECT_EQ(TimelineDecimator::decimate({mark(0), mark(0.5), mark(1)}, interval).size(), 2U) << interval;
  }
  for (const double step : {0.0, -1.0, infinity, std::nan("")}) {
    TimelineDecimator decimator(48000, step);
    EXPECT_EQ(decimator.nominalTicksPerFrame(), 0);
    decimator.add(mark(0, Flag::stamped, 0));
    decimator.add(mark(480, Flag::stamped, 5));
    EXPECT_FALSE(decimator.maxHostTimeStepError());
  }
  EXPECT_EQ(TimelineDecimator::forClock(0, 1e9).nominalTicksPerFrame(), 0);
  EXPECT_EQ(TimelineDecimator::forClock(48000, 0).nominalTicksPerFrame(), 0);
}

TEST(TimelineDecimatorTest, DecimateKeepsTheEnds) {
  EXPECT_TRUE(TimelineDecimator::decimate({}, 100).empty());
  EXPECT_EQ(sampleTimes(TimelineDecimator::decimate({mark(5)}, 100)), (std::vector<double>{5}));
  EXPECT_EQ(sampleTimes(TimelineDecimator::decimate({mark(0), mark(10), mark(20)}, 100)), (std::vector<double>{0, 20}));
  // 200 is kept by the interval rule, so ending the list must not add it twice.
  EXPECT_EQ(sampleTimes(TimelineDecimator::decimate({mark(0), mark(100), mark(200)}, 100)),
            (std::vector<double>{0, 100, 200}));
  // A sample time that is not a number is never far enough on.
  const TimelineMark previous = mark(0);
  EXPECT_FALSE(TimelineDecimator::keeps(mark(std::nan("")), &previous, 1));
}

}  // namespace
}  // namespace quorvel
