/*
 * Pins down the doubles used for series captures: frames with a chosen brightness, a capturer
 * whose stream the test feeds by hand, and small services that answer and count. Frames are
 * compared through their signatures, which stand for their mean brightness. The capturer has to be
 * started before it is fed, and its stream is read by running tasks on a manual executor until
 * idle. The encoding test uses a real thread instead, because encoding blocks on a semaphore.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "CaptureBar/Doubles/CollectingSeriesLauncher.h"
#include "CaptureBar/Doubles/CollectingSeriesSink.h"
#include "CaptureBar/Doubles/CountingWakefulness.h"
#include "CaptureBar/Doubles/FakeSeriesCapturer.h"
#include "CaptureBar/Doubles/FakeSeriesFrame.h"
#include "CaptureBar/Doubles/FixedFreeSpace.h"
#include "CaptureBar/Doubles/InMemorySeriesSettings.h"
#include "CaptureBar/Doubles/ManualSeriesInterruptions.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "SampleShots.h"

namespace quorvel {
namespace {

using Semaphore = FakeSeriesFrame::Semaphore;

const ScreenshotTarget display = DisplayTarget{DisplayID{1}};

// No mean gives a frame without a signature. No semaphores are passed, so encoding such a frame
// does not wait.
FakeSeriesFrame frameOf(std::optional<double> mean) {
  return FakeSeriesFrame(mean, capturedAt, {1, 2, 3}, 16, 16, false, nullptr, nullptr);
}

// The mean brightness of a one-block signature.
double brightness(const FrameSignature& signature) {
  // The sum is turned into a double before the division, as whole numbers would lose the fraction
  // that the tests compare.
  return static_cast<double>(signature.sums.front()) / signature.counts.front();
}

TEST(FakeSeriesFrame, ItsSignatureHasTheMeanToTheNearest256th) {
  const auto hundred = FakeSeriesFrame::signature(100);
  ASSERT_TRUE(hundred.has_value());
  // 104.5 is 26752/256, so it is kept exactly and the change from 100 is 4.5 without rounding.
  EXPECT_DOUBLE_EQ(FakeSeriesFrame::signature(104.5)->largestBlockChange(*hundred), 4.5);
  EXPECT_DOUBLE_EQ(FakeSeriesFrame::signature(103)->largestBlockChange(*hundred), 3);
  // Means outside 0 to 255 are clamped to the nearer end.
  EXPECT_DOUBLE_EQ(brightness(*FakeSeriesFrame::signature(300)), 255);
  EXPECT_DOUBLE_EQ(brightness(*FakeSeriesFrame::signature(-5)), 0);
  EXPECT_EQ(FakeSeriesFrame::signature(std::numeric_limits<double>::infinity()), std::nullopt);
  // Clamping has a limit: a finite mean as huge as this gives no signature, just as infinity does.
  EXPECT_EQ(FakeSeriesFrame::signature(1e300), std::nullopt);
  EXPECT_EQ(frameOf(std::nullopt).signature(), std::nullopt);
  EXPECT_EQ(frameOf(100).signature(), hundred);
}

TEST(FakeSeriesFrame, EncodingSignalsThenWaitsForItsReleaseOrFails) {
  auto entered = std::make_shared<Semaphore>(0);
  auto hold = std::make_shared<Semaphore>(0);
  const FakeSeriesFrame frame(100, capturedAt, {7, 8}, 16, 16, false, entered, hold);
  std::optional<Expected<std::vector<std::uint8_t>, ScreenshotError>> encoded;
  // Encoding blocks until hold is released, so it needs its own thread or the test would wait on
  // itself.
  std::thread encoder([&] { encoded = frame.encoded(ScreenshotFormat::heic); });
  // Returns once the encoder is inside the call. It cannot get past hold yet, so checking encoded
  // on the next line does not race with its write.
  entered->acquire();
  EXPECT_FALSE(encoded.has_value());
  hold->release();
  // The result may be read after the join, which makes the thread's write visible here.
  encoder.join();
  EXPECT_EQ(encoded, (std::vector<std::uint8_t>{7, 8}));

  FakeSeriesFrame failing = frameOf(100);
  failing.encodingFails = true;
  EXPECT_EQ(failing.encoded(ScreenshotFormat::png), unexpected(ScreenshotError::encodingFailed(ScreenshotFormat::png)));
}

class FakeSeriesCapturerTest : public ::testing::Test {
 protected:
  // Starts the capturer and keeps its stream for next(). A later start replaces the stream of an
  // earlier one. False means that the start failed or that its task did not finish.
  bool start() {
    return runUntilIdle(main,
                        [this]() -> Task<bool> {
                          auto started = co_await capturer.start(display, SeriesInterval::threeSeconds);
                          if (!started) co_return false;
                          events.emplace(std::move(started->events));
                          co_return true;
                        })
        .value_or(false);
  }
  // The next event, or none when the stream has ended.
  std::optional<SeriesCaptureEvent> next() {
    // The outer optional is empty if the task is still waiting once the executor is idle. Call
    // this when an event is waiting or the stream has ended.
    return *runUntilIdle(main,
                         [this]() -> Task<std::optional<SeriesCaptureEvent>> { co_return co_await events->next(); });
  }

  ManualExecutor main;
  // Declared after the executor it is built with, so it is created later and destroyed earlier.
  FakeSeriesCapturer capturer{main};
  std::optional<AsyncStream<SeriesCaptureEvent>> events;
};

TEST_F(FakeSeriesCapturerTest, AFailingStartRecordsNothing) {
  // Sent before a start, this frame has no stream to go to.
  capturer.send(frameOf(1));
  capturer.startError = SeriesCaptureError::targetUnavailable();
  EXPECT_FALSE(start());
  EXPECT_TRUE(capturer.started().empty());
  EXPECT_FALSE(capturer.isStreaming());

  runUntilIdle(main, [this] { return capturer.stop(); });
  // A stop is counted even when nothing was streaming.
  EXPECT_EQ(capturer.stopCount(), 1);
}

TEST_F(FakeSeriesCapturerTest, PassesOnTheNewestFrameAndTheEnding) {
  ASSERT_TRUE(start());
  EXPECT_EQ(capturer.started().size(), 1U);
  EXPECT_TRUE(capturer.isStreaming());

  capturer.send(frameOf(1));
  // Sent before the first frame was read, so it takes that frame's place: the next event is frame
  // 2, not frame 1.
  capturer.send(frameOf(2));
  const auto frame = next();
  ASSERT_TRUE(frame.has_value());
  const auto& sent = std::get<std::shared_ptr<const SeriesFrame>>(*frame);
  EXPECT_EQ(sent->signature(), FakeSeriesFrame::signature(2));

  capturer.end(SeriesCaptureEnd::windowGone());
  EXPECT_FALSE(capturer.isStreaming());
  // The ending arrives as an event of its own, and after it the stream gives nothing more.
  EXPECT_EQ(next(), std::optional<SeriesCaptureEvent>(SeriesCaptureEnd::windowGone()));
  EXPECT_EQ(next(), std::nullopt);
  // Sent after the end, this frame does not turn up in the stream started next, which ends empty
  // when it is stopped.
  capturer.send(frameOf(3));

  ASSERT_TRUE(start());
  runUntilIdle(main, [this] { return capturer.stop(); });
  EXPECT_EQ(next(), std::nullopt);
  // An ending sent by the test does not count as a stop.
  EXPECT_EQ(capturer.stopCount(), 1);
}

TEST(SeriesServiceDoubles, AnswerWhatTheyWereGivenAndCountCalls) {
  FixedFreeSpace space(std::nullopt);
  EXPECT_EQ(space.availableBytes("/any"), std::nullopt);
  space.setBytes(4096);
  // The answer is the same whatever path is asked about.
  EXPECT_EQ(space.availableBytes("/other"), 4096);

  ManualExecutor main;
  ManualSeriesInterruptions interruptions;
  // Both streams are opened before the interruption is sent, and each receives it for itself.
  auto first = interruptions.events();
  auto second = interruptions.events();
  interruptions.send(SeriesInterruption::computerWillSleep);
  EXPECT_EQ(interruptions.followed(), 2);
  for (auto* stream : {&first, &second}) {
    EXPECT_EQ(runUntilIdle(
                  main, [stream]() -> Task<std::optional<SeriesInterruption>> { co_return co_await stream->next(); }),
              std::optional<SeriesInterruption>(SeriesInterruption::computerWillSleep));
  }

  CountingWakefulness wakefulness;
  wakefulness.begin();
  wakefulness.begin();
  wakefulness.end();
  // Begins are counted rather than flagged: after two begins and one end, one hold is left.
  EXPECT_TRUE(wakefulness.isHeld());

  InMemorySeriesSettings settings(false);
  EXPECT_FALSE(settings.loadReminderAcknowledged());
  settings.saveReminderAcknowledged();
  EXPECT_TRUE(settings.loadReminderAcknowledged());

  CollectingSeriesSink sink(main);
  CollectingSeriesLauncher launcher(main);
  SavedSeries saved;
  saved.kept = 4;
  runUntilIdle(main, [&] { return sink.seriesSaved(saved); });
  runUntilIdle(main, [&] { return launcher.launch(SeriesRequest{display, SeriesInterval::tenSeconds}); });
  EXPECT_EQ(sink.saved(), std::vector<SavedSeries>{saved});
  EXPECT_EQ(launcher.requests(), (std::vector<SeriesRequest>{{display, SeriesInterval::tenSeconds}}));
}

}  // namespace
}  // namespace quorvel
