/*
 * Checks how tapped sound gets its place on the host clock before it reaches the sound handler.
 * Samples are written without a time; timeline marks tie a frame number, counted over the frames
 * written so far, to a host time, and the tests read the resulting start times from a collecting
 * handler. Blocks written before the first mark wait for it, so the order of marks and writes
 * matters. Audible sound is reported apart from this, as an event.
 */
#include "VideoCapture/TapSound/TapSoundSink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CollectingSoundHandler.h"
#include "VideoCapture/HostNanoseconds.h"

namespace quorvel {
namespace {

using ::quorvel::testing::CollectingSoundHandler;

// Host-clock times start far from 0, as real ones do.
constexpr std::int64_t tapSinkBase = 500 * nanosecondsPerSecond;

std::int64_t tapSinkAt(double seconds) { return tapSinkBase + nanosecondsOfSeconds(seconds); }

TimelineMark tapSinkMark(double seconds, std::int64_t fileFrame, std::uint32_t flags = TimelineMark::Flag::stamped) {
  TimelineMark mark;
  mark.hostTime = static_cast<std::uint64_t>(tapSinkAt(seconds));
  mark.fileFrame = fileFrame;
  mark.flags = flags;
  return mark;
}

class TapSoundSinkTest : public ::testing::Test {
 protected:
  TapSoundSinkTest() : sink_(handler_, [this](WindowSoundEvent event) { events_.push_back(event); }) {}

  // `frames` frames of `channels` channels, each sample telling its frame and channel apart.
  void write(std::int64_t frames, std::int64_t channels = 2, float level = 0.5F) {
    std::vector<float> samples(static_cast<std::size_t>(frames * channels));
    for (std::size_t index = 0; index < samples.size(); ++index) {
      samples[index] = level * static_cast<float>(index % 97) / 97.0F;
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(sink_.write(samples.data(), frames, channels).has_value());
  }
  std::vector<std::int64_t> startTimes() {
    std::vector<std::int64_t> times;
    for (const auto& block : handler_->blocks()) times.push_back(*hostNanoseconds(block->presentationTime));
    return times;
  }

  std::shared_ptr<CollectingSoundHandler> handler_ = std::make_shared<CollectingSoundHandler>();
  std::vector<WindowSoundEvent> events_;
  // Declared after the events its callback fills, so that it is destroyed before them.
  TapSoundSink sink_;
};

TEST_F(TapSoundSinkTest, FormatsOutsideWhatTheMovieHoldsAreRefusedWithTheirSentence) {
  struct Case {
    std::int64_t channels;
    double rate;
    std::string refusal;
  };
  // Both ends of the accepted range are tried, 8000 and 384000 Hz, along with values just outside.
  // NaN has a case of its own because it compares false with both limits. The text shows whole
  // hertz, so 384000.5 reads as 384000.
  const Case cases[] = {
      {1, 8000, ""},
      {6, 384000, ""},
      {2, 7999, "The tapped sound arrives as 2 channels at 7999 Hz, which the movie cannot hold."},
      {0, 48000, "The tapped sound arrives as 0 channels at 48000 Hz, which the movie cannot hold."},
      {2, 384000.5, "The tapped sound arrives as 2 channels at 384000 Hz, which the movie cannot hold."},
      {2, std::numeric_limits<double>::quiet_NaN(),
       "The tapped sound arrives as 2 channels at an unreadable rate, which the movie cannot hold."},
  };
  for (const Case& each : cases) {
    TapSoundSink sink(handler_, {});
    const auto prepared = sink.prepare(each.channels, each.rate);
    EXPECT_EQ(prepared ? std::string() : prepared.error(), each.refusal) << each.channels << " at " << each.rate;
  }
}

TEST_F(TapSoundSinkTest, EveryBlockBecomesStereoAtTheTapsRate) {
  struct Case {
    std::int64_t channels;
    std::vector<float> frame;
    std::vector<float> stereo;
  };
  const Case cases[] = {
      {1, {0.25F}, {0.25F, 0.25F}},
      {2, {0.25F, -0.5F}, {0.25F, -0.5F}},
      {6, {0.1F, 0.2F, 0.3F, 0.4F, 0.5F, 0.6F}, {0.1F, 0.2F}},
  };
  // Prepared for six channels, yet the channel count of each write decides how it becomes stereo:
  // mono is doubled, and of six channels the first two are kept.
  ASSERT_TRUE(sink_.prepare(6, 44100).has_value());
  sink_.addMarks({tapSinkMark(0, 0)});
  for (const Case& each : cases) {
    std::vector<float> samples;
    for (int frame = 0; frame < 3; ++frame) samples.insert(samples.end(), each.frame.begin(), each.frame.end());
    ASSERT_TRUE(sink_.write(samples.data(), 3, each.channels).has_value());
  }
  const auto blocks = handler_->blocks();
  ASSERT_EQ(blocks.size(), 3u);
  for (std::size_t index = 0; index < blocks.size(); ++index) {
    EXPECT_EQ(blocks[index]->channelCount, 2);
    EXPECT_EQ(blocks[index]->sampleRate, 44100);
    EXPECT_EQ(blocks[index]->frameCount, 3);
    const auto samples = blocks[index]->floatSamples();
    EXPECT_EQ(std::vector<float>(samples.begin(), samples.begin() + 2), cases[index].stereo);
    // Samples are interleaved, so index 4 is the left channel of the third frame.
    EXPECT_EQ(samples[4], cases[index].stereo[0]);
  }
}

TEST_F(TapSoundSinkTest, BlocksBeforeTheFirstMarkWaitForItAndTheOldestBeyondTheLimitAreLost) {
  ASSERT_TRUE(sink_.prepare(2, 48000).has_value());
  // Three blocks of 0.8 s: 115200 frames, of which the first block goes.
  for (int block = 0; block < 3; ++block) write(38400);
  EXPECT_TRUE(handler_->blocks().empty());
  // Frame 96000 is heard at 1 s, which places the blocks by their distance from it at 48000 Hz:
  // the second starts at frame 38400, 1.2 s earlier, so at -0.2 s. The third starts at frame
  // 76800, so at 0.6 s, and the last at 115200, so at 1.4 s. The lost block still counts in the
  // frame numbers.
  sink_.addMarks({tapSinkMark(1.0, 96000)});
  write(480);
  EXPECT_EQ(startTimes(), (std::vector<std::int64_t>{tapSinkAt(-0.2), tapSinkAt(0.6), tapSinkAt(1.4)}));
}

TEST_F(TapSoundSinkTest, BlocksStillWaitingWhenTheCaptureFinishesAreDropped) {
  ASSERT_TRUE(sink_.prepare(2, 48000).has_value());
  write(480);
  // The mark that follows would give the waiting block its time if it were still held.
  sink_.finish();
  sink_.addMarks({tapSinkMark(0, 0)});
  EXPECT_TRUE(handler_->blocks().empty());
}

TEST_F(TapSoundSinkTest, OnlyAMarkThatStraysOrFollowsABreakMovesTheAnchor) {
  struct Case {
    double strayed;
    std::uint32_t flags;
    bool moves;
  };
  const Case cases[] = {
      {0.025, TimelineMark::Flag::stamped, true},
      {0.010, TimelineMark::Flag::stamped, false},
      {0.010, TimelineMark::Flag::stamped | TimelineMark::Flag::afterDrop, true},
      {0.010, TimelineMark::Flag::stamped | TimelineMark::Flag::afterDiscontinuity, true},
  };
  for (const Case& each : cases) {
    auto handler = std::make_shared<CollectingSoundHandler>();
    TapSoundSink sink(handler, {});
    ASSERT_TRUE(sink.prepare(2, 48000).has_value());
    sink.addMarks({tapSinkMark(0, 0)});
    // One second of frames, then a mark for the second after them, off by `strayed`.
    const std::vector<float> second(96000, 0.0F);
    ASSERT_TRUE(sink.write(second.data(), 48000, 2).has_value());
    // By the first mark, frame 96000 would be heard at exactly 2 s. The new mark is added before
    // the second block is written, so a moved anchor already shifts that block, although the
    // marked frame comes one block later.
    sink.addMarks({tapSinkMark(2.0 + each.strayed, 96000, each.flags)});
    ASSERT_TRUE(sink.write(second.data(), 48000, 2).has_value());
    ASSERT_TRUE(sink.write(second.data(), 48000, 2).has_value());
    const auto blocks = handler->blocks();
    ASSERT_EQ(blocks.size(), 3u);
    // The second block starts 48000 frames, or 1 s, before the marked frame: a mark 25 ms off puts
    // it at 1.025 s, and one that does not move the anchor leaves it at 1 s.
    const double expected = each.moves ? 2.0 + each.strayed - 1.0 : 1.0;
    EXPECT_EQ(*hostNanoseconds(blocks[1]->presentationTime), tapSinkAt(expected))
        << each.strayed << " flags " << each.flags;
  }
}

TEST_F(TapSoundSinkTest, SmallGapsCloseAndBlocksNeverOverlapLosingWhatAMoveBackCovers) {
  struct Case {
    double after;
    double start;
    // Of the second block's 480; none when it is dropped whole.
    std::int64_t framesKept;
  };
  // Seconds after the previous block's end, at 0.01 s.
  const Case cases[] = {{0.0005, 0.01, 480}, {-0.004, 0.01, 288}, {0.002, 0.012, 480}, {-0.01, 0, 0}};
  // At 48 frames a millisecond, a move back of 4 ms covers 192 frames and leaves 288 of 480, while
  // 10 ms covers the whole block. A gap of 0.5 ms is closed, one of 2 ms stays.
  for (const Case& each : cases) {
    auto handler = std::make_shared<CollectingSoundHandler>();
    TapSoundSink sink(handler, {});
    ASSERT_TRUE(sink.prepare(2, 48000).has_value());
    sink.addMarks({tapSinkMark(0, 0)});
    const std::vector<float> block(960, 0.0F);
    ASSERT_TRUE(sink.write(block.data(), 480, 2).has_value());
    // The flag for a break makes shifts this small move the anchor at all.
    sink.addMarks({tapSinkMark(0.01 + each.after, 480, TimelineMark::Flag::stamped | TimelineMark::Flag::afterDrop)});
    ASSERT_TRUE(sink.write(block.data(), 480, 2).has_value());
    const auto blocks = handler->blocks();
    ASSERT_EQ(blocks.size(), each.framesKept > 0 ? 2u : 1u) << each.after;
    if (each.framesKept == 0) continue;
    EXPECT_EQ(*hostNanoseconds(blocks[1]->presentationTime), tapSinkAt(each.start)) << each.after;
    EXPECT_EQ(blocks[1]->frameCount, each.framesKept) << each.after;
  }
}

TEST_F(TapSoundSinkTest, SoundIsHeardOnceAndSilenceNever) {
  // No mark is added: hearing sound does not depend on the blocks having a time.
  ASSERT_TRUE(sink_.prepare(1, 48000).has_value());
  const std::vector<float> quiet(480, -0.001F);
  ASSERT_TRUE(sink_.write(quiet.data(), 480, 1).has_value());
  EXPECT_TRUE(events_.empty());
  std::vector<float> loud = quiet;
  // One sample of 480 is enough. The limit applies to the magnitude: -0.001 is still silent and
  // 0.0011 is heard.
  loud[300] = 0.0011F;
  ASSERT_TRUE(sink_.write(loud.data(), 480, 1).has_value());
  ASSERT_TRUE(sink_.write(loud.data(), 480, 1).has_value());
  EXPECT_EQ(events_, std::vector<WindowSoundEvent>{WindowSoundEvent::heard});
}

}  // namespace
}  // namespace quorvel
