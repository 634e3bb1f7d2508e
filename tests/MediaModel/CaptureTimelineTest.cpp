/*
 * Checks how capture timelines turn marks, which pair a host clock time with a sample time and a
 * file position, into a measured clock rate and into conversions between host time and file
 * frames. Synthetic marks with a known drift go in, and the fitted ticks per frame, the drift and
 * the converted positions are compared with hand-computed values. Other tests cover missing rates
 * or marks, the reasons validation gives for damaged data, and the JSON round trip. The last test
 * covers the tick arithmetic that host times rest on.
 */
#include "MediaModel/CaptureTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "MediaModel/HostTicks.h"

namespace quorvel {
namespace {

using Flag = TimelineMark::Flag;
// With these rates a nominal frame lasts 1e9 / 48000, about 20833.33 ticks.
constexpr double rate = 48000;
constexpr double ticks = 1e9;

// A device whose clock runs `ppm` fast: each frame takes fewer host ticks than nominal.
std::vector<TimelineMark> markEvery512(std::int64_t blocks, double ppm, std::uint64_t start = 1'000'000) {
  std::vector<TimelineMark> marks;
  // At 150 ppm a frame takes 20833.33 / 1.00015, about 20830.21 ticks. Sample times below are set
  // 7 frames off the file position, so a fit that needs the two to be equal would show up.
  const double ticksPerFrame = ticks / rate / (1 + ppm / 1e6);
  for (std::int64_t block = 0; block < blocks; ++block) {
    const double frame = static_cast<double>(block * 512);
    marks.push_back({start + static_cast<std::uint64_t>(std::llround(frame * ticksPerFrame)), frame + 7, block * 512,
                     512, Flag::stamped});
  }
  return marks;
}

TEST(CaptureTimelineTest, FitsTheDriftOfADeviceClockAcrossDiscontinuitiesAndDrops) {
  // The 500 blocks span about 5.3 seconds. The jump of 9000 frames at mark 200 is about 3.5% of
  // that, so one line through all the marks would miss 150 ppm by far; each side of the jump alone
  // still lasts over two seconds.
  std::vector<TimelineMark> marks = markEvery512(500, 150);
  // A jump of the sample clock splits the marks; a drop alone does not.
  for (std::size_t index = 200; index < marks.size(); ++index) marks[index].sampleTime += 9000;
  marks[200].flags |= Flag::afterDiscontinuity;
  marks[350].flags |= Flag::afterDrop;
  marks[10].flags = Flag::hostTimeValid | Flag::hostTimeFallback;
  const CaptureTimeline timeline(rate, ticks, marks);
  ASSERT_TRUE(timeline.driftPPM());
  EXPECT_NEAR(*timeline.driftPPM(), 150, 1);

  // Compared exactly, not nearly: appending marks one by one must give the very value the finished
  // timeline gives.
  CaptureTimeline::ClockFit fit(rate, ticks);
  for (const TimelineMark& mark : marks) fit.append(mark);
  EXPECT_EQ(fit.fittedTicksPerFrame(), timeline.fittedTicksPerFrame());
}

TEST(CaptureTimelineTest, ASegmentCountsOnlyOverASecondAndWithinAThousandPPM) {
  // Builds a timeline from two marks that lie the given number of frames apart on a clock running
  // ppm fast. Multiplying by 1ULL makes the host time unsigned, which the braces need to accept it
  // without narrowing.
  const auto twoAnchors = [](double frames, double ppm) {
    const double hostTicks = frames * ticks / rate / (1 + ppm / 1e6);
    return CaptureTimeline(
        rate, ticks,
        {{1000, 0, 0, 512, Flag::stamped}, {1000 + std::llround(hostTicks) * 1ULL, frames, 0, 512, Flag::stamped}});
  };
  EXPECT_FALSE(twoAnchors(24000, 0).fittedTicksPerFrame());
  // Exactly one second is enough. The length counts in frames: in the next case 48000 frames at
  // 999.9 ppm take only about 999,001,099 ticks, yet they still qualify.
  EXPECT_TRUE(twoAnchors(48000, 0).fittedTicksPerFrame());
  EXPECT_TRUE(twoAnchors(48000, 999.9).fittedTicksPerFrame());
  // The limit applies to the speed of the clock. The ticks per frame are only about 999.999 ppm
  // short here, so measuring the drift on them would let this segment through.
  EXPECT_FALSE(twoAnchors(48000, 1001).fittedTicksPerFrame());
  // Too short to fit, so the nominal rate stands in and the drift is zero rather than absent.
  EXPECT_EQ(twoAnchors(24000, 0).driftPPM(), 0.0);

  // Equal spans: the earlier segment wins; a longer later one wins.
  const auto split = [](double laterFrames) {
    // Both segments have 48000 frames in the first call, though the later one takes 1.0005e9 ticks
    // against 1e9. The earlier one wins, so spans are compared in frames, not in host ticks.
    return CaptureTimeline(rate, ticks,
                           {{0, 0, 0, 1, Flag::stamped},
                            {1'000'000'000, 48000, 0, 1, Flag::stamped},
                            {2'000'000'000, 100000, 0, 1, Flag::stamped | Flag::afterDiscontinuity},
                            {2'000'000'000 + static_cast<std::uint64_t>(laterFrames / 48000 * 1.0005e9),
                             100000 + laterFrames, 0, 1, Flag::stamped}});
  };
  EXPECT_DOUBLE_EQ(*split(48000).fittedTicksPerFrame(), 1e9 / 48000);
  EXPECT_DOUBLE_EQ(*split(96000).fittedTicksPerFrame(), 1.0005e9 / 48000);

  const CaptureTimeline fallbacksOnly(
      rate, ticks,
      {{0, 0, 0, 1, Flag::hostTimeFallback | 3}, {2'000'000'000, 96000, 0, 1, Flag::hostTimeFallback | 3}});
  // Two seconds would be long enough, but marks whose host time is a fallback do not count towards
  // a fit.
  EXPECT_FALSE(fallbacksOnly.fittedTicksPerFrame());
}

TEST(CaptureTimelineTest, RatesAndConversionsWithoutWhatTheyNeedGiveNone) {
  const CaptureTimeline empty;
  // With no rates at all nothing can be computed, yet the empty timeline is valid: absence is not
  // damage.
  EXPECT_FALSE(empty.ticksPerFrame());
  EXPECT_FALSE(empty.driftPPM());
  EXPECT_FALSE(empty.fileFrame(5));
  EXPECT_FALSE(empty.hostTime(5));
  EXPECT_TRUE(empty.validate());

  const CaptureTimeline noMarks(rate, ticks, {});
  // Rates without marks still give the nominal ticks per frame, but a position needs a mark to
  // start from.
  EXPECT_DOUBLE_EQ(*noMarks.ticksPerFrame(), ticks / rate);
  EXPECT_EQ(noMarks.driftPPM(), 0.0);
  EXPECT_FALSE(noMarks.fileFrame(5));
}

TEST(CaptureTimelineTest, ConversionsStayBetweenMarks) {
  // Nominal rate: 1000 ticks per frame.
  const CaptureTimeline timeline(1000, 1e6,
                                 {{10'000, 0, 100, 10, Flag::stamped}, {20'000, 10, 105, 10, Flag::stamped}});
  // The marks are 10 frames apart in host time but only 5 in the file. From the first mark, 15'000
  // gives 100 + 5000 / 1000 = 105, and later times stay there until the second mark takes over.
  EXPECT_DOUBLE_EQ(*timeline.fileFrame(15'000), 105);  // capped at the next mark's position
  EXPECT_DOUBLE_EQ(*timeline.fileFrame(12'000), 102);
  EXPECT_DOUBLE_EQ(*timeline.fileFrame(5'000), 95);  // before the first mark: extrapolated
  EXPECT_DOUBLE_EQ(*timeline.fileFrame(30'000), 115);
  EXPECT_DOUBLE_EQ(*timeline.fileSeconds(30'000), 0.115);
  // Backwards, frame 103 is three frames past the first mark: 10'000 + 3 * 1000. Frame 110 starts
  // from the second mark instead: 20'000 + 5 * 1000.
  EXPECT_EQ(timeline.hostTime(103), 13'000U);
  EXPECT_EQ(timeline.hostTime(110), 25'000U);
  // Twenty frames before the first mark would be host time -10'000, which an unsigned tick count
  // cannot hold. The next value is too large for it, and also gives none.
  EXPECT_FALSE(timeline.hostTime(80));  // before host time 0
  EXPECT_FALSE(timeline.hostTime(1e300));
}

TEST(CaptureTimelineTest, ValidationNamesTheFirstDamage) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    CaptureTimeline timeline;
    const char* reason;
  };
  // Each timeline has one kind of damage, and the whole message is compared. A zero rate with
  // marks gets a reason of its own, apart from a negative or NaN rate.
  const std::vector<Case> cases = {
      {CaptureTimeline(-1, ticks, {}), "its sample rate and host clock rate must be positive numbers"},
      {CaptureTimeline(rate, nan, {}), "its sample rate and host clock rate must be positive numbers"},
      {CaptureTimeline(0, ticks, {{1, 0, 0, 1, Flag::stamped}}),
       "it has clock marks but no sample rate or host clock rate"},
      {CaptureTimeline(rate, ticks, {{1, nan, 0, 1, Flag::stamped}}),
       "a clock mark has no usable sample time or file position"},
      {CaptureTimeline(rate, ticks, {{1, 0, -1, 1, Flag::stamped}}),
       "a clock mark has no usable sample time or file position"},
      {CaptureTimeline(rate, ticks, {{1, 0, 50, 1, Flag::stamped}, {2, 0, 40, 1, Flag::stamped}}),
       "its clock marks go backwards in the file as time goes on"},
  };
  for (const Case& test : cases) {
    const auto valid = test.timeline.validate();
    ASSERT_FALSE(valid) << test.reason;
    EXPECT_EQ(valid.error().reason(), std::string("The recording's timeline is damaged: ") + test.reason + ".");
  }
  // The middle mark steps back from 50 to 40, but its host time is only a fallback, so it does not
  // count as going backwards.
  const CaptureTimeline fallbackBehind(
      rate, ticks, {{1, 0, 50, 1, Flag::stamped}, {2, 0, 40, 1, Flag::hostTimeFallback}, {3, 0, 50, 1, Flag::stamped}});
  EXPECT_TRUE(fallbackBehind.validate());
}

TEST(CaptureTimelineTest, JsonKeepsExactHostTimesAndSortsMarks) {
  const std::uint64_t largest = std::numeric_limits<std::uint64_t>::max();
  // The marks are given in reverse and sorted by host time on construction. 2^53 + 1 is the first
  // whole number a double cannot hold, so a detour through floating point would lose it.
  const CaptureTimeline timeline(rate, ticks,
                                 {{largest, 2, 10, 1, Flag::stamped}, {(1ULL << 53) + 1, 1, 5, 1, Flag::stamped}});
  EXPECT_EQ(timeline.marks.front().hostTime, (1ULL << 53) + 1);
  const nlohmann::json json = timeline;
  EXPECT_EQ(nlohmann::json::parse(json.dump()).get<CaptureTimeline>(), timeline);

  nlohmann::json reversed = json;
  std::swap(reversed["marks"][0], reversed["marks"][1]);
  EXPECT_EQ(reversed.get<CaptureTimeline>(), timeline);

  nlohmann::json fractional = json;
  // The value is whole, 1500, but JSON holds it as a floating-point number, and host times must be
  // integers.
  fractional["marks"][0]["hostTime"] = 1.5e3;
  EXPECT_THROW(fractional.get<CaptureTimeline>(), nlohmann::json::exception);
  nlohmann::json missing = json;
  missing["marks"][0].erase("flags");
  EXPECT_THROW(missing.get<CaptureTimeline>(), nlohmann::json::exception);
}

TEST(HostTicksTest, ConversionsSaturateAndNeverOverflow) {
  // A tick is a nanosecond here. Negative and NaN seconds become 0, and seconds too large for 64
  // bits become the largest tick count.
  EXPECT_EQ(HostTicks::ticks(1.5), 1'500'000'000U);
  EXPECT_EQ(HostTicks::ticks(-3), 0U);
  EXPECT_EQ(HostTicks::ticks(std::numeric_limits<double>::quiet_NaN()), 0U);
  EXPECT_EQ(HostTicks::ticks(1e30), std::numeric_limits<std::uint64_t>::max());
  // The result is the second time minus the first, signed: 1 s - 3 s = -2 s. The next case spans
  // more than a signed 64-bit difference can hold, where a plain cast would give a tiny negative
  // value.
  EXPECT_DOUBLE_EQ(HostTicks::seconds(3'000'000'000, 1'000'000'000), -2);
  EXPECT_DOUBLE_EQ(HostTicks::seconds(0, std::numeric_limits<std::uint64_t>::max()), 18446744073.709551615);
  const std::uint64_t earlier = HostTicks::now();
  EXPECT_LE(earlier, HostTicks::now());
}

}  // namespace
}  // namespace quorvel
