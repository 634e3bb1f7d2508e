/*
 * Checks exact rational time arithmetic and the frame lists built on it. A time is a 64-bit value
 * over a 32-bit timescale, and equality, order and hash go by the fraction, not by its two
 * numbers. Frame lists come from make, which sorts the times and repairs the end, or from regular,
 * which counts frames at a fixed rate. Lookups, trimming, step size and cuts then work on that
 * sorted list, so they rely on strictly rising times and on an end boundary whose index equals the
 * frame count.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "Export/Values/ExportFrames.h"
#include "Export/Values/ExportTime.h"

namespace quorvel {
namespace {

constexpr std::int64_t timeLargest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t timeSmallest = std::numeric_limits<std::int64_t>::min();

// Dereferences the result of make without a check, so callers must pass at least one time; an
// empty list gives no frames at all.
ExportFrames exportFramesOf(std::vector<ExportTime> times, ExportTime end) { return *ExportFrames::make(times, end); }

// Frames at 0/1, 1/1 and 2/1, ending at 3/1.
ExportFrames threeSecondFrames() { return exportFramesOf({{0, 1}, {1, 1}, {2, 1}}, {3, 1}); }

TEST(ExportTime, TimescaleBelowOneBecomesOne) {
  EXPECT_EQ(ExportTime(5, 0).timescale, 1);
  EXPECT_EQ(ExportTime(5, -3).timescale, 1);
}

// Half a second at timescale 3 is 1.5 ticks, which becomes 2, and the negative half becomes -2.
// Huge finite inputs clamp to the value limit on their own side, while NaN and infinity give 0
// instead of saturating. Timescale 0 counts as 1, so 1.5 seconds becomes 2 ticks.
TEST(ExportTime, FromSecondsRoundsHalfAwayAndSaturates) {
  struct Case {
    double seconds;
    std::int32_t timescale;
    std::int64_t value;
  };
  for (const Case& c : std::vector<Case>{{NAN, 600, 0},
                                         {INFINITY, 600, 0},
                                         {1e30, 600, ExportTime::valueLimit},
                                         {-1e30, 600, -ExportTime::valueLimit},
                                         {0.5, 3, 2},
                                         {-0.5, 3, -2},
                                         {1.5, 0, 2}}) {
    const ExportTime time = ExportTime::fromSeconds(c.seconds, c.timescale);
    EXPECT_EQ(time.value, c.value) << c.seconds << " at " << c.timescale;
    EXPECT_GE(time.timescale, 1);
  }
}

// Equal keys must hash alike or unordered containers would lose them, so 1/2, 300/600 and 500/1000
// need one hash, as do 0/7 and 0/1. The order is exact: 1/3 is below 334/1000 because 1 * 1000 is
// less than 334 * 3 = 1002.
TEST(ExportTime, EqualityOrderAndHashIgnoreTheTimescale) {
  const ExportTime half(1, 2);
  const ExportTime same(300, 600);
  const ExportTime again(500, 1000);
  EXPECT_EQ(half, same);
  EXPECT_EQ(same, again);
  EXPECT_FALSE(half < same || same < half || again < half);
  EXPECT_EQ(std::hash<ExportTime>{}(half), std::hash<ExportTime>{}(same));
  EXPECT_EQ(std::hash<ExportTime>{}(half), std::hash<ExportTime>{}(again));
  EXPECT_LT(ExportTime(1, 3), ExportTime(334, 1000));
  EXPECT_EQ(std::hash<ExportTime>{}(ExportTime(0, 7)), std::hash<ExportTime>{}(ExportTime(0, 1)));
}

TEST(ExportTime, ValuesNearTheLimitsOrderExactly) {
  // Products of these overflow 64 bits; a wrapped comparison would order them backwards.
  EXPECT_LT(ExportTime(timeLargest - 1, 1'000'000), ExportTime(timeLargest, 1'000'000));
  EXPECT_LT(ExportTime(timeSmallest, 7), ExportTime(timeSmallest + 1, 7));
  EXPECT_LT(ExportTime(timeSmallest, 1), ExportTime(timeLargest, std::numeric_limits<std::int32_t>::max()));
  // The left side is 2^62 - 0.5 and the right side 2^62 - 2. A double cannot tell these two apart,
  // so the comparison has to stay in integers.
  EXPECT_GT(ExportTime(timeLargest, 2), ExportTime(timeLargest / 2 - 1, 1));
  EXPECT_EQ(ExportTime(timeLargest - 1, 2), ExportTime(timeLargest / 2, 1));
  EXPECT_EQ(std::hash<ExportTime>{}(ExportTime(timeLargest - 1, 2)),
            std::hash<ExportTime>{}(ExportTime(timeLargest / 2, 1)));
  // The smallest value has no positive counterpart in 64 signed bits, so reducing the fraction for
  // the hash must cope with a magnitude of 2^63.
  EXPECT_EQ(std::hash<ExportTime>{}(ExportTime(timeSmallest, 2)),
            std::hash<ExportTime>{}(ExportTime(timeSmallest / 2, 1)));
}

TEST(ExportTime, JSONKeepsItsKeyOrderAndTheNumbersAsTheyStand) {
  // The ordered JSON type keeps insertion order; the plain one would sort "timescale" ahead of
  // "value".
  EXPECT_EQ(nlohmann::ordered_json(ExportTime(-7, 600)).dump(), R"({"value":-7,"timescale":600})");
  // Reading stores both numbers untouched, so timescale 0 survives here although the constructor
  // would raise it to 1.
  const ExportTime read = nlohmann::json::parse(R"({"timescale":0,"value":9000000000000000000})").get<ExportTime>();
  EXPECT_EQ(read.value, 9'000'000'000'000'000'000);
  EXPECT_EQ(read.timescale, 0);
  // In turn: a missing key, a timescale one past the 32-bit maximum, a fraction, a string and an
  // array. Each must end in the same exception type, with no silent rounding or narrowing.
  for (const char* text : {R"({"value":1})", R"({"value":1,"timescale":2147483648})", R"({"value":1.5,"timescale":1})",
                           R"({"value":"1","timescale":1})", R"([1,1])"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<ExportTime>(), nlohmann::json::type_error) << text;
  }
}

TEST(ExportFrames, MakeSortsDropsEqualTimesAndMendsTheEnd) {
  EXPECT_FALSE(ExportFrames::make({}, {1, 1}));
  // Sorted, the input is 1/1, 600/600, 2/1. The second equals the first and is dropped, which
  // leaves two frames. The given end 1/1 is not after the last frame, so it moves to 3/1.
  const ExportFrames frames = exportFramesOf({{2, 1}, {1, 1}, {600, 600}}, {1, 1});
  ASSERT_EQ(frames.count(), 2);
  EXPECT_EQ(frames.times()[0].timescale, 1) << "the first of equal times stays";
  EXPECT_EQ(frames.times()[1], ExportTime(2, 1));
  EXPECT_EQ(frames.end(), ExportTime(3, 1));
  EXPECT_EQ(exportFramesOf({{timeLargest, 1}}, {0, 1}).end(), ExportTime(timeLargest, 1))
      << "no tick after the last one";
}

TEST(ExportFrames, RegularCountsAtLeastOneFrame) {
  // A count and rate of 0 still give one frame, at 0/1 and ending at 1/1.
  const ExportFrames one = ExportFrames::regular(0, 0);
  EXPECT_EQ(one.times(), std::vector<ExportTime>{ExportTime(0, 1)});
  EXPECT_EQ(one.end(), ExportTime(1, 1));
  EXPECT_DOUBLE_EQ(ExportFrames::regular(90, 30).duration(), 3.0);
}

TEST(ExportFrames, LooksUpFramesAndBoundaries) {
  const ExportFrames frames = threeSecondFrames();
  // The frame showing is the last one that starts at or before the time: 3/2 falls in frame 1.
  // Times before the first frame give 0 and times past the end give the last frame, 2.
  EXPECT_EQ(frames.indexShowingAt({-5, 1}), 0);
  EXPECT_EQ(frames.indexShowingAt({1, 1}), 1);
  EXPECT_EQ(frames.indexShowingAt({3, 2}), 1);
  EXPECT_EQ(frames.indexShowingAt({10, 1}), 2);
  EXPECT_EQ(frames.boundaryIndexAtOrAfter({3, 2}), 2);
  // There is one more boundary than there are frames: index 3 is the end at 3/1, the first
  // boundary at or after 5/2.
  EXPECT_EQ(frames.boundaryIndexAtOrAfter({5, 2}), 3);
  struct Nearest {
    double seconds;
    std::int64_t index;
  };
  // At 1.5 seconds boundaries 1 and 2 are equally near and the earlier wins. NaN gives 0, and
  // out-of-range seconds clamp to the first or last boundary.
  for (const Nearest& c : std::vector<Nearest>{{1.5, 1}, {1.6, 2}, {2.6, 3}, {-1, 0}, {NAN, 0}, {1e300, 3}}) {
    EXPECT_EQ(frames.boundaryIndexNearestTo(c.seconds), c.index) << c.seconds;
  }
  EXPECT_EQ(frames.boundary(-1), ExportTime(0, 1));
  EXPECT_EQ(frames.boundary(3), frames.end());
  EXPECT_EQ(frames.boundary(7), frames.end());
}

TEST(ExportFrames, KeptAlwaysHoldsOneFrame) {
  const ExportFrames frames = threeSecondFrames();
  EXPECT_EQ(frames.kept(std::nullopt), (ExportFrameRange{0, 3}));
  // Ranges are half open. A trim past the end keeps the last frame, and an empty trim at 1/1 keeps
  // the frame that starts there. A trim from 1/2 to 2/1 starts with frame 0, which is showing at
  // 1/2, and stops before frame 2.
  EXPECT_EQ(frames.kept(ExportTrim{{5, 1}, {9, 1}}), (ExportFrameRange{2, 3}));
  EXPECT_EQ(frames.kept(ExportTrim{{1, 1}, {1, 1}}), (ExportFrameRange{1, 2}));
  EXPECT_EQ(frames.kept(ExportTrim{{1, 2}, {2, 1}}), (ExportFrameRange{0, 2}));
}

TEST(ExportFrames, StepSecondsIsHeldWithinItsRange) {
  // A single frame has no gap to measure and gives 1/30, though it lasts a whole second. Gaps of 1
  // and 4 ms are raised to 1/120, and gaps of a second are lowered to 0.1.
  EXPECT_DOUBLE_EQ(exportFramesOf({{0, 1}}, {1, 1}).stepSeconds(), 1.0 / 30);
  EXPECT_DOUBLE_EQ(exportFramesOf({{0, 1000}, {1, 1000}, {5, 1000}}, {6, 1000}).stepSeconds(), 1.0 / 120);
  EXPECT_DOUBLE_EQ(threeSecondFrames().stepSeconds(), 0.1);
}

TEST(ExportFrames, CutsFillLongGapsWithinTheLimit) {
  const ExportFrames two = exportFramesOf({{0, 1}, {1, 1}}, {2, 1});
  // Both bounds are included. The callers leave out 0, 600 and 1200, since those instants are
  // already frames or the end.
  const auto ticks = [](std::int64_t from, std::int64_t to, std::int64_t step) {
    std::vector<ExportTime> times;
    for (std::int64_t tick = from; tick <= to; tick += step) times.emplace_back(tick, 600);
    return times;
  };

  std::vector<ExportTime> fine{{0, 1}};
  for (const ExportTime& time : ticks(60, 540, 60)) fine.push_back(time);
  fine.emplace_back(1, 1);
  for (const ExportTime& time : ticks(660, 1140, 60)) fine.push_back(time);
  EXPECT_EQ(two.cuts(100).times(), fine);

  // Steps of 60 ticks would make 20 times, over the limit of 10. Steps of 120 put four between 0
  // and 1 and four between 1 and 2, which with the two frames is exactly 10.
  std::vector<ExportTime> coarse{{0, 1}};
  for (const ExportTime& time : ticks(120, 480, 120)) coarse.push_back(time);
  coarse.emplace_back(1, 1);
  for (const ExportTime& time : ticks(720, 1080, 120)) coarse.push_back(time);
  const ExportFrames cut = two.cuts(10);
  EXPECT_EQ(cut.times(), coarse);
  EXPECT_EQ(cut.end(), two.end());

  // Limits of 0 and 2 leave no room beyond the existing two frames. Cuts never drop a frame to
  // meet a limit, so the list comes back unchanged.
  EXPECT_EQ(two.cuts(0), two);
  EXPECT_EQ(two.cuts(2), two);
}

TEST(ExportFrames, CutsOfTimesNearTheLimitsStayInRange) {
  // The gap is 2^63 - 1 seconds, which cannot be counted at 600 ticks a second in 64 bits. A
  // wrapped step would break the strict order checked below.
  const ExportFrames far = exportFramesOf({{timeSmallest / 2, 1}, {timeLargest / 2, 1}}, {timeLargest / 2 + 1, 1});
  const ExportFrames cut = far.cuts(ExportFrames::cutLimit);
  EXPECT_LE(cut.count(), ExportFrames::cutLimit);
  for (std::size_t i = 1; i < cut.times().size(); ++i) EXPECT_LT(cut.times()[i - 1], cut.times()[i]);
}

}  // namespace
}  // namespace quorvel
