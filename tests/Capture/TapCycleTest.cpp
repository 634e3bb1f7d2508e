// The live back end's IO cycle without a sound server: tap streams waiting a fragment behind the
// clock, mixed into one buffer, stamped and handed to the real-time input without allocating.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>

#include "AllocationTrap.h"
#include "Capture/IOContext.h"
#include "Capture/Live/TapCycle.h"
#include "Capture/Live/TapStaging.h"
#include "MediaModel/HostTicks.h"

namespace quorvel {
namespace {

// `frames` stereo frames whose samples count on from `first`, times `scale`.
std::vector<float> countingFrames(std::int64_t first, std::int64_t frames, float scale) {
  // Both channels of a frame carry the same number, so a lost, repeated or shifted frame shows in
  // the value itself.
  std::vector<float> samples(static_cast<std::size_t>(frames * 2));
  for (std::int64_t frame = 0; frame < frames; ++frame) {
    samples[static_cast<std::size_t>(frame * 2)] = samples[static_cast<std::size_t>(frame * 2 + 1)] =
        static_cast<float>(first + frame) * scale;
  }
  return samples;
}

// The staging holds 4800 stereo frames and keeps a reserve of 480. Taking 480 frames for the first
// time therefore needs 960 buffered, which only the second push reaches.
TEST(TapStagingTest, AStreamIsTakenFromOnceAFragmentAheadAndRunsDryIntoSilence) {
  TapStaging staging(4800, 2, 480);
  std::vector<float> mix(960, 0.0F);
  staging.push(countingFrames(0, 480, 1).data(), 480);
  EXPECT_EQ(staging.addInto(mix.data(), 480), 0) << "not a fragment ahead yet";
  EXPECT_EQ(mix[2], 0.0F);
  staging.push(countingFrames(480, 480, 1).data(), 480);
  EXPECT_EQ(staging.addInto(mix.data(), 480), 480);
  EXPECT_EQ(mix[2], 1.0F);
  EXPECT_EQ(mix[959], 479.0F);

  // addInto adds to what the buffer holds, so the last mix has to be cleared before values are
  // compared again.
  std::fill(mix.begin(), mix.end(), 0.0F);
  staging.push(nullptr, 100);  // a hole
  // 580 frames are buffered, fewer than the 960 needed at first: once a stream has started, its
  // reserve may be used up.
  EXPECT_EQ(staging.addInto(mix.data(), 480), 480);
  EXPECT_EQ(mix[0], 480.0F);
  EXPECT_EQ(staging.addInto(mix.data(), 480), 100);
  // 480 asked for less the 100 left. The refused first call adds nothing here: waiting to start is
  // not running short.
  EXPECT_EQ(staging.shortFrames(), 380U);
  EXPECT_EQ(staging.bufferedFrames(), 0);
  EXPECT_EQ(staging.overflowFrames(), 0U);
}

TEST(TapStagingTest, AClockThatFallsBehindLosesTheOldestFrames) {
  TapStaging staging(1000, 2, 10);
  staging.push(countingFrames(0, 800, 1).data(), 800);
  staging.push(countingFrames(800, 800, 1).data(), 800);
  // 1600 frames pushed into room for 1000 drop the oldest 600, so the next frame taken is number
  // 600.
  EXPECT_EQ(staging.overflowFrames(), 600U);
  EXPECT_EQ(staging.bufferedFrames(), 1000);
  std::vector<float> mix(20, 0.0F);
  staging.addInto(mix.data(), 10);
  EXPECT_EQ(mix[0], 600.0F);
  // A single push larger than the whole staging must still leave it exactly full.
  staging.push(countingFrames(0, 5000, 1).data(), 5000);
  EXPECT_EQ(staging.bufferedFrames(), 1000);
}

class TapCycleTest : public ::testing::Test {
 protected:
  // The tests read back from these two rings what a cycle hands on through the context: samples
  // from one, time stamps from the other.
  std::shared_ptr<SPSCRingBuffer> ring_ = std::make_shared<SPSCRingBuffer>(1 << 16, 2);
  std::shared_ptr<SPSCMarkRing> marks_ = std::make_shared<SPSCMarkRing>(1024);
  // Declared last because members are initialised in order, and this one is built from both rings.
  std::shared_ptr<IOContext> context_ = std::make_shared<IOContext>(ring_, marks_, 8, true, 0);
};

TEST_F(TapCycleTest, StreamsAreMixedStampedAndHandedOnWithoutAllocating) {
  // At most 300 frames are handed on at a time, so a run of 480 is split into 300 and 180.
  TapCycle cycle(context_, 2, 48000, 300, 8, 480);
  std::vector<std::unique_ptr<TapStaging>> stagings;
  for (int stream = 0; stream < 4; ++stream) {
    stagings.push_back(std::make_unique<TapStaging>(9600, 2, 480));
    ASSERT_TRUE(cycle.attach(*stagings.back()));
  }
  const auto feed = [&](std::int64_t first) {
    for (std::size_t stream = 0; stream < stagings.size(); ++stream) {
      // The streams carry the frame number times 1, 2, 3 and 4, so a stream missing from the mix,
      // or mixed twice, changes the sum of 10.
      const auto samples = countingFrames(first, 480, static_cast<float>(stream + 1));
      stagings[stream]->push(samples.data(), 480);
    }
  };
  // Two fragments for each stream before the first run: one to take and one as the reserve. The
  // second run then takes that reserve, so all 960 frames come out.
  feed(0);
  feed(480);
  const std::uint64_t now = 10'000'000'000;
  std::int64_t allocations = 0;
  // The cycles run in either case, since the checks below need their output; where the trap is
  // unavailable, the count just stays 0. Feeding stays outside the trap because it builds vectors.
  if (AllocationTrap::available) {
    const AllocationTrap::Armed trap;
    cycle.run(480, true, 0.002, now);
    // Moves the clock on by 20 frames without taking any from the streams: the samples run on
    // unbroken, while the next stamp is 480 + 20 = 500.
    cycle.skip(20);
    cycle.run(480, false, 0, now);
    allocations = trap.allocations();
  } else {
    cycle.run(480, true, 0.002, now);
    cycle.skip(20);
    cycle.run(480, false, 0, now);
  }
  EXPECT_EQ(allocations, 0);

  std::vector<float> written(960 * 2);
  ASSERT_EQ(ring_->read(written.data(), 960), 960);
  // 1 + 2 + 3 + 4 times the frame's number, every frame once, across the hole of the clock.
  for (std::int64_t frame = 0; frame < 960; ++frame) {
    ASSERT_EQ(written[static_cast<std::size_t>(frame * 2 + 1)], static_cast<float>(frame * 10)) << frame;
  }

  // Room for more stamps than expected, so that a surplus one would show in the count.
  std::vector<SPSCMarkRing::Mark> stamps(8);
  ASSERT_EQ(marks_->read(stamps.data(), 8), 4) << "two cycles of 300 and 180 frames each";
  EXPECT_EQ(stamps[0].sampleTime, 0);
  EXPECT_EQ(stamps[1].sampleTime, 300);
  EXPECT_EQ(stamps[2].sampleTime, 500) << "after the hole";
  // The streams tell no timing: the clock's first frame was heard its latency ago, the streams' twice
  // their reserve of 10 ms before, and the cycles go on from there, across the hole and without the
  // clock's timing.
  const auto heard = [&](double seconds) { return static_cast<double>(now) + seconds * HostTicks::ticksPerSecond; };
  // 2 ms of clock latency and twice 480 / 48000 s of reserve make 22 ms. The second stamp lies 300
  // frames, or 6.25 ms, later.
  EXPECT_NEAR(static_cast<double>(stamps[0].hostTime), heard(-0.022), 1);
  EXPECT_NEAR(static_cast<double>(stamps[1].hostTime), heard(-0.022 + 300 / 48000.0), 1);
  EXPECT_NEAR(static_cast<double>(stamps[2].hostTime), heard(-0.022 + 500 / 48000.0), 1);
  EXPECT_NE(stamps[2].flags & TimelineMark::Flag::hostTimeValid, 0U);
  EXPECT_NE(stamps[2].flags & TimelineMark::Flag::afterDiscontinuity, 0U);
}

TEST_F(TapCycleTest, AStreamThatTellsWhenItWasHeardStampsTheCyclesItSoundsInAfterTheSilenceBeforeIt) {
  // A stream held 480 frames behind the clock, which delivers 10 ms cycles, each first heard 1 ms before
  // it is read; the stream's newest frame is heard 4 ms behind the clock's.
  TapCycle cycle(context_, 2, 48000, 480, 4, 480);
  TapStaging staging(9600, 2, 480);
  ASSERT_TRUE(cycle.attach(staging));
  const std::uint64_t start = 10'000'000'000;
  const auto at = [&](double seconds) {
    return start + static_cast<std::uint64_t>(seconds * HostTicks::ticksPerSecond);
  };
  // Nothing has been pushed yet, so this cycle hands on 480 frames of silence, which are stamped
  // all the same.
  cycle.run(480, true, 0.001, at(0));
  // The time just past the newest frame pushed, 15 ms after the start. The 960 frames before it
  // last 20 ms, so the oldest was heard at -5 ms.
  const double after = static_cast<double>(at(0.010 + 0.005));
  staging.push(countingFrames(0, 960, 1).data(), 960, after);
  // 960 frames are buffered, the cycle's 480 and the reserve, so the stream first sounds here.
  cycle.run(480, true, 0.001, at(0.010));
  cycle.run(480, true, 0.001, at(0.020));
  std::vector<SPSCMarkRing::Mark> stamps(8);
  ASSERT_EQ(marks_->read(stamps.data(), 8), 3);
  const double tick = HostTicks::ticksPerSecond / 48000;
  EXPECT_NEAR(static_cast<double>(stamps[0].hostTime), static_cast<double>(at(-0.001 - 0.020)), 1)
      << "silence before the stream sounds: the clock's timing, twice the reserve early";
  EXPECT_NEAR(static_cast<double>(stamps[1].hostTime), after - 960 * tick, 1) << "its oldest frame, not the clock's";
  // The silence was stamped -21 ms and lasts 10 ms, so it ends at -11 ms, ahead of the stream's -5
  // ms.
  EXPECT_GE(static_cast<double>(stamps[1].hostTime), static_cast<double>(stamps[0].hostTime) + 480 * tick)
      << "the stream's first sound lies after the silence handed over before it, not under it";
  EXPECT_NE(stamps[1].flags & TimelineMark::Flag::afterDiscontinuity, 0U)
      << "the stream's timing takes over from the clock's: moved, though by less than the tolerance";
  EXPECT_NEAR(static_cast<double>(stamps[2].hostTime), after - 480 * tick, 1);
  EXPECT_EQ(stamps[2].flags & TimelineMark::Flag::afterDiscontinuity, 0U);
}

TEST_F(TapCycleTest, StreamsBeyondTheLimitAreNotHeardAndADetachedOneFallsSilent) {
  // Room for one stream and no reserve, so a stream is heard as soon as it has frames.
  TapCycle cycle(context_, 2, 48000, 480, 1, 0);
  TapStaging heard(4800, 2, 0);
  TapStaging refused(4800, 2, 0);
  EXPECT_TRUE(cycle.attach(heard));
  EXPECT_FALSE(cycle.attach(refused));
  EXPECT_FALSE(cycle.waitsFor(10)) << "a stream not yet heard is not waited for";
  heard.push(countingFrames(1, 10, 1).data(), 10);
  // Scaled by 100, so that if this stream were mixed in, the first sample would be 101 instead of
  // 1.
  refused.push(countingFrames(1, 10, 100).data(), 10);
  cycle.run(10, false, 0, 1);
  heard.push(countingFrames(1, 5, 1).data(), 5);
  // Only 5 frames are buffered: too few for a cycle of 10, enough for one of 5.
  EXPECT_TRUE(cycle.waitsFor(10)) << "a stream being heard that is late";
  EXPECT_FALSE(cycle.waitsFor(5));
  cycle.run(5, false, 0, 1);
  cycle.detach(heard);
  // Pushed after the detach, so these frames must not reach the mix; the cycle still hands on 10
  // frames of silence.
  heard.push(countingFrames(1, 10, 1).data(), 10);
  cycle.run(10, false, 0, 1);
  std::vector<float> written(50);
  // The three cycles gave 10, 5 and 10 frames. With two samples a frame, the second starts at
  // sample 20 and the silent one at sample 30.
  ASSERT_EQ(ring_->read(written.data(), 25), 25);
  EXPECT_EQ(written[0], 1.0F);
  EXPECT_EQ(written[20], 1.0F);
  EXPECT_EQ(written[30], 0.0F);
}

}  // namespace
}  // namespace quorvel
