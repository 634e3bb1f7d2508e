/*
 * Runs the writer loop against in-memory rings and a collecting sink, and checks what reaches the
 * sink, the listener and the control. Most loop tests use one thread: the manual clock calls the
 * test inside the wait, so samples written there are ready for the drain that follows, and a stop
 * requested there still lets them through. `runWriter` returns one outcome after finishing the
 * sink once. The last test swaps in real threads, where the feeding side must have ended before
 * the stop is requested.
 */
#include "Capture/WriterLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Capture/Doubles/CollectingSampleSink.h"
#include "Capture/IOContext.h"
#include "Capture/SilenceWatch.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

// The callbacks lock, but tests read the fields directly, so they may be looked at only once
// `runWriter` has returned.
class RecordingListener final : public WriterLoopListener {
 public:
  void warning(const std::string& text) override {
    const std::lock_guard lock(mutex_);
    warnings.push_back(text);
  }
  void progressDue() override {
    const std::lock_guard lock(mutex_);
    ++progress;
  }
  void writerFailed(const CaptureError& error) override {
    const std::lock_guard lock(mutex_);
    failures.push_back(error);
  }

  std::vector<std::string> warnings;
  int progress = 0;
  std::vector<CaptureError> failures;

 private:
  std::mutex mutex_;
};

// Rounds without waiting: each wait moves time on by the interval and first runs the test's `onRound`.
class ManualLoopClock final : public WriterLoopClock {
 public:
  double elapsed() override { return now; }
  void waitForRound(WriterControl& control, double interval) override {
    // Round number and time move on before the callback, so it sees round 1 first and may request
    // the stop from inside the wait. Nothing here looks at a stop that was already requested.
    ++rounds;
    now += interval;
    if (onRound) onRound(rounds, control);
  }

  double now = 0;
  int rounds = 0;
  std::function<void(int, WriterControl&)> onRound;
};

struct Loop {
  explicit Loop(std::int64_t ringFrames = 1 << 14)
      : ring(std::make_shared<SPSCRingBuffer>(ringFrames, 2)), marks(std::make_shared<SPSCMarkRing>(4096)) {
    // `sink` gets its value from its member initializer before this body runs, so it can already
    // be handed to the writer.
    writer = std::move(*CaptureWriter::make({ring, marks, 1e9, 48000, false, sink, {}, PCMBitDepth::float32}));
    settings.drainInterval = 0.25;
  }

  WriterOutcome run() { return runWriter(*writer, control, settings, listener, clock); }

  std::shared_ptr<SPSCRingBuffer> ring;
  std::shared_ptr<SPSCMarkRing> marks;
  std::shared_ptr<CollectingSampleSink> sink = std::make_shared<CollectingSampleSink>();
  std::unique_ptr<CaptureWriter> writer;
  WriterControl control;
  WriterLoopSettings settings;
  RecordingListener listener;
  ManualLoopClock clock;
};

TEST(WriterLoopTest, RoundsPublishAskForProgressEveryTenSecondsAndEndWithOneFinish) {
  Loop loop;
  const std::vector<float> block(2 * 480, 0.5F);
  loop.clock.onRound = [&](int round, WriterControl& control) {
    loop.ring->write(block.data(), 480);
    // Sample times run from 480 to 48000. The first mark is kept and the next would be due at 480
    // + 48000 = 48480, so the one at 48000 is kept only by the finish, which gives two marks.
    loop.marks->write(0, round * 480.0, (round - 1) * 480, 480, 3);
    if (round == 100) control.requestStop();
  };
  const WriterOutcome outcome = loop.run();
  EXPECT_EQ(loop.clock.rounds, 100);
  EXPECT_EQ(outcome.error, std::nullopt);
  EXPECT_EQ(outcome.snapshot.framesWritten, 100 * 480);
  EXPECT_EQ(loop.control.snapshot(), outcome.snapshot);
  // 100 rounds of 0.25 s are 25 s on the loop's clock, which passes 10 s and 20 s, although the
  // audio lasts just one second.
  EXPECT_EQ(loop.listener.progress, 2);
  EXPECT_TRUE(loop.listener.warnings.empty());
  const auto record = loop.sink->record();
  EXPECT_EQ(record.finishCalls, 1);
  EXPECT_EQ(record.callsAfterFinish, 0);
  // One mark a second of audio plus the last, all published.
  EXPECT_EQ(loop.control.timelineMarks(), loop.writer->decimator().kept());
  EXPECT_EQ(loop.control.timelineMarks().size(), 2U);
  EXPECT_EQ(record.marks, loop.control.timelineMarks());
}

TEST(WriterLoopTest, SilenceWhileTheSourcePlaysIsAnnouncedAndStands) {
  Loop loop;
  loop.settings.isPlaying = [] { return true; };
  const std::vector<float> silence(2 * 480, 0.0F);
  loop.clock.onRound = [&](int round, WriterControl& control) {
    loop.ring->write(silence.data(), 480);
    // Round 40 brings the clock to 10 s, while the ring has received only 40 × 480 = 19200 frames,
    // or 0.4 s of audio.
    if (round == 40) control.requestStop();
  };
  loop.run();
  EXPECT_EQ(loop.listener.warnings, (std::vector<std::string>{std::string(SilenceWatch::warning)}));
  EXPECT_TRUE(loop.control.silentWhileSourceRunning());
}

TEST(WriterLoopTest, AFailedDrainEndsTheLoopAndIsReportedOnlyWhileNoStopWasAsked) {
  for (const bool stopFirst : {false, true}) {
    Loop loop;
    loop.sink->refuseWrite(0, "The disk is full.");
    const std::vector<float> block(2 * 480, 0.5F);
    loop.clock.onRound = [&](int, WriterControl& control) {
      loop.ring->write(block.data(), 480);
      // Runs inside the wait, so the stop is in place before the drain fails. The error then still
      // reaches the outcome, but the listener is left alone.
      if (stopFirst) control.requestStop();
    };
    const WriterOutcome outcome = loop.run();
    EXPECT_EQ(loop.clock.rounds, 1);
    EXPECT_EQ(outcome.error, CaptureError::writer("The disk is full."));
    EXPECT_EQ(loop.listener.failures.size(), stopFirst ? 0U : 1U);
    EXPECT_EQ(loop.sink->record().finishCalls, 1);
  }
}

TEST(WriterLoopTest, AStopRequestedBeforeTheLoopOnlyFinishes) {
  Loop loop;
  const std::vector<float> block(2 * 100, 0.25F);
  loop.ring->write(block.data(), 100);
  loop.control.requestStop();
  loop.control.requestStop();
  const WriterOutcome outcome = loop.run();
  EXPECT_EQ(loop.clock.rounds, 0);
  EXPECT_EQ(outcome.snapshot.framesWritten, 100);
  // A stop stays requested: the first wait does not use it up, so the second returns true without
  // waiting as well.
  EXPECT_TRUE(loop.control.waitForStop(std::chrono::nanoseconds(0)));
  EXPECT_TRUE(loop.control.waitForStop(std::chrono::nanoseconds(0)));
}

TEST(WriterLoopTest, EveryWaiterGetsTheOneOutcome) {
  ManualExecutor executor;
  WriterCompletion completion;
  auto early = spawn(executor, completion.value());
  executor.runUntilIdle();
  EXPECT_FALSE(early.isFinished());
  const WriterOutcome outcome{{10, 0.5F, 0.25F, {}}, CaptureError::writer("late")};
  completion.complete(outcome);
  // The first outcome stands; this empty one must not replace it, even for a waiter that arrives
  // later.
  completion.complete(WriterOutcome{});
  auto late = spawn(executor, completion.value());
  executor.runUntilIdle();
  EXPECT_EQ(blockingWait(early, std::chrono::nanoseconds(0)), outcome);
  EXPECT_EQ(blockingWait(late, std::chrono::nanoseconds(0)), outcome);
}

// The whole hand-over on real threads: an IO thread feeds numbered cycles at an uneven pace into a small
// ring while the writer thread drains; the IO stops, then the writer is asked to stop. Every frame the
// ring accepted reaches the sink once and in order, and nothing reaches it after the outcome is in.
TEST(WriterLoopTest, NothingAcceptedIsLostWhenTheStopArrivesMidStream) {
  for (const std::uint32_t seed : {1U, 2U, 3U}) {
    constexpr std::int64_t cycleFrames = 480;
    // Holds about eight and a half cycles of 480 frames, so a slow drain can fill it and have
    // frames dropped.
    const auto ring = std::make_shared<SPSCRingBuffer>(4096, 2);
    const auto marks = std::make_shared<SPSCMarkRing>(1024);
    IOContext context(ring, marks, 8, true, 0);
    const auto sink = std::make_shared<CollectingSampleSink>();
    auto writer = std::move(*CaptureWriter::make({ring, marks, 1e9, 48000, false, sink, {}, PCMBitDepth::float32}));
    WriterControl control;
    WriterCompletion completion;
    RecordingListener listener;
    WriterLoopSettings settings;
    settings.drainInterval = 0.001;

    std::mt19937 random(seed);
    const int cycles = std::uniform_int_distribution<int>(200, 1500)(random);
    std::vector<float> expected;
    expected.reserve(static_cast<std::size_t>(cycles * cycleFrames * 2));
    std::thread io([&] {
      std::vector<float> samples(cycleFrames * 2);
      const InputBuffer buffer{2, cycleFrames * 8, samples.data()};
      for (int cycle = 0; cycle < cycles; ++cycle) {
        for (std::int64_t sample = 0; sample < cycleFrames * 2; ++sample) {
          // Each sample gets its own number. The largest stays below 1500 × 960 = 1,440,000, under
          // 2^24, so a float holds it exactly and a lost or repeated frame shows up in the
          // comparison.
          samples[static_cast<std::size_t>(sample)] = static_cast<float>(cycle * cycleFrames * 2 + sample);
        }
        const std::uint64_t before = context.framesAccepted.loadRelaxed();
        captureInput(InputBufferList{1, &buffer},
                     InputTimeStamp{InputTimeStamp::hostTimeValid | InputTimeStamp::sampleTimeValid,
                                    static_cast<std::uint64_t>(cycle) * 10'000'000, cycle * 480.0},
                     context);
        // A full ring may accept part of a cycle, so the growth of the counter decides how many
        // leading frames are expected at the sink.
        const auto accepted = static_cast<std::ptrdiff_t>(context.framesAccepted.loadRelaxed() - before);
        expected.insert(expected.end(), samples.begin(), samples.begin() + accepted * 2);
        for (int spin = std::uniform_int_distribution<int>(0, 200)(random); spin > 0; --spin) std::this_thread::yield();
      }
    });
    std::thread writing([&] {
      LiveWriterLoopClock clock;
      completion.complete(runWriter(*writer, control, settings, listener, clock));
    });
    io.join();
    // Only after the feeding thread has ended: a frame accepted after the writer's final drain
    // would stay in the ring.
    control.requestStop();
    ManualExecutor executor;
    auto outcome = spawn(executor, completion.value());
    writing.join();
    // Comes after the join, when `complete` has been called, so the waiter can run to its end and
    // a zero timeout is enough below.
    executor.runUntilIdle();
    const auto result = blockingWait(outcome, std::chrono::nanoseconds(0));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error, std::nullopt);
    const auto record = sink->record();
    EXPECT_EQ(record.samples, expected) << "seed " << seed;
    EXPECT_EQ(context.framesCaptured.loadRelaxed(),
              static_cast<std::uint64_t>(result->snapshot.framesWritten) + ring->droppedFrames());
    EXPECT_EQ(record.finishCalls, 1);
    EXPECT_EQ(record.callsAfterFinish, 0);
  }
}

}  // namespace
}  // namespace quorvel
