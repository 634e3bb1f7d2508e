#include "ProductServices/ScreenCapture/MicrophoneTimeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quorvel {
namespace {

constexpr std::int64_t timelineMillisecond = 1'000'000;
// Host-clock times start far from 0, as real ones do.
constexpr std::int64_t timelineBase = 100'000 * timelineMillisecond;

// Blocks of 10 ms, the `index`th heard at `index` × 10 ms plus what `off` says the timing strays by,
// each delivered 5 ms after it was heard.
std::vector<MicrophoneTimeline::Stamp> timelineStamps(int blocks, const std::function<std::int64_t(int)>& off) {
  MicrophoneTimeline timeline(48'000);
  std::vector<MicrophoneTimeline::Stamp> stamps;
  for (int index = 0; index < blocks; ++index) {
    const std::int64_t heard = timelineBase + index * 10 * timelineMillisecond + off(index);
    stamps.push_back(timeline.stamp(480, heard, heard + 5 * timelineMillisecond));
  }
  return stamps;
}

TEST(MicrophoneTimelineTest, BlocksKeepTheirCountThroughTheTimingsStraysThatPass) {
  // A jitter of 2 ms, and for a second and a half, as long as a late timing report holds, 25 ms more,
  // either way.
  for (const std::int64_t stray : {25 * timelineMillisecond, -25 * timelineMillisecond}) {
    SCOPED_TRACE(stray);
    const auto stamps = timelineStamps(600, [stray](int index) {
      return (index % 2 == 0 ? 2 : -2) * timelineMillisecond + (index >= 200 && index < 350 ? stray : 0);
    });
    for (int index = 0; index < 600; ++index) {
      ASSERT_EQ(stamps[static_cast<std::size_t>(index)].time,
                timelineBase + 2 * timelineMillisecond + index * 10 * timelineMillisecond)
          << index;
      ASSERT_FALSE(stamps[static_cast<std::size_t>(index)].moved) << index;
    }
  }
}

TEST(MicrophoneTimelineTest, ATimingThatKeepsAwayFromTheCountMovesItOnceItHasOutlastedTheTimingsReports) {
  // Half a second of sound that never came, after the hundredth block.
  const std::int64_t lost = 500 * timelineMillisecond;
  const auto stamps = timelineStamps(500, [lost](int index) { return index >= 100 ? lost : 0; });
  // The stray began with block 100, delivered at its heard time plus 5 ms; the anchor moves with the
  // first block delivered more than three seconds after that.
  const int moves = 100 + 301;
  for (int index = 0; index < 500; ++index) {
    const auto& stamp = stamps[static_cast<std::size_t>(index)];
    const std::int64_t counted = timelineBase + index * 10 * timelineMillisecond;
    if (index < moves) {
      ASSERT_EQ(stamp.time, counted) << index;
      ASSERT_FALSE(stamp.moved) << index;
    } else {
      ASSERT_EQ(stamp.time, counted + lost) << index;
      ASSERT_EQ(stamp.moved, index == moves ? std::optional(lost) : std::nullopt) << index;
    }
  }
}

TEST(MicrophoneTimelineTest, BlocksBeforeTheTimingEndWhenDeliveredAndTheFirstTimedOneAnchorsTheRest) {
  MicrophoneTimeline timeline(48'000);
  EXPECT_EQ(timeline.stamp(480, std::nullopt, timelineBase).time, timelineBase - 10 * timelineMillisecond);
  EXPECT_EQ(timeline.stamp(480, std::nullopt, timelineBase + 40 * timelineMillisecond).time, timelineBase)
      << "counted on from the first";
  const std::int64_t heard = timelineBase + 3 * timelineMillisecond;
  EXPECT_EQ(timeline.stamp(480, heard, heard).time, heard);
  EXPECT_EQ(timeline.stamp(480, heard + 30 * timelineMillisecond, heard).time, heard + 10 * timelineMillisecond);
}

}  // namespace
}  // namespace quorvel
