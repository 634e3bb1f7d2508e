/*
 * Covers the two edges of the program's life: quitting while a series is in some stage, and taking
 * up folders that an earlier run left unfinished. A quit asks the model to end what is under way
 * and waits for that, but no longer than two seconds on the manual clock, and its answer tells
 * whether all was done in time. Tests therefore start the quit, settle, advance the clock or
 * release a held double, and only then read the answer.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "CaptureBar/Series/SeriesModel.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Product/Logging.h"
#include "SeriesModelFixture.h"

namespace quorvel {
namespace {

class SeriesQuittingTest : public testing::SeriesModelFixture {
 protected:
  // Only starts the quit and does not settle, so that the test decides what happens while it
  // waits.
  TaskHandle<bool> quit() {
    return spawn(main, [this] { return model->stopBeforeQuitting(2); });
  }

  // The task must have finished already, so the wait gets no time at all; an unfinished one fails
  // the test and reads as false.
  static bool answer(const TaskHandle<bool>& handle) {
    EXPECT_TRUE(handle.isFinished());
    return blockingWait(handle, std::chrono::nanoseconds(0)).value_or(false);
  }

  void recover() {
    spawn(main, [this] { return model->recoverAtLaunch(); });
    settle();
  }

  const SeriesState idle{SeriesState::Idle{}};
};

TEST_F(SeriesQuittingTest, QuittingDropsAWaitingReminder) {
  // With the reminder unread, launch stops at the reminder and no capture is open when the quit
  // comes.
  settings = std::make_shared<InMemorySeriesSettings>(false);
  SetUp();
  launch();

  const auto quitting = quit();
  settle();

  EXPECT_TRUE(answer(quitting));
  EXPECT_EQ(model->state(), idle);
  EXPECT_TRUE(capturer->started().empty());
}

TEST_F(SeriesQuittingTest, QuittingWithNothingUnderWayAnswersAtOnce) {
  const auto quitting = quit();
  settle();
  EXPECT_TRUE(answer(quitting));
  // No timer for the two seconds may stay behind once the answer is given.
  EXPECT_EQ(clock->sleeperCount(), 0U);
}

TEST_F(SeriesQuittingTest, ASeriesFinishedInTimeEndsAsQuitAndLeavesIdle) {
  // One round with a picture and one without. Both end in Idle, not in Ended as after an ordinary
  // stop.
  for (const bool keepsPicture : {true, false}) {
    const QuorvelCore::LogCapture log;
    launch();
    if (keepsPicture) send(frame(100));

    const auto quitting = quit();
    settle();

    EXPECT_TRUE(answer(quitting));
    EXPECT_EQ(model->state(), idle);
    EXPECT_EQ(clock->sleeperCount(), 0U);
    // EndsWith tells the two apart, since a message ending in "reason 12" does not end in "reason
    // 1".
    EXPECT_THAT(log.messages("CaptureBar"),
                ::testing::Contains(::testing::EndsWith(keepsPicture ? "reason 1" : "reason 12")));
  }
  // Two series ran, but the one without a picture was not handed in.
  ASSERT_EQ(sink->saved().size(), 1U);
  EXPECT_EQ(sink->saved().front().endReason, "quit");
  EXPECT_EQ(lastManifest().footer->reason, "quit");
}

TEST_F(SeriesQuittingTest, ASlowFinishingTimesOutButStillCompletes) {
  // The model awaits the sink as part of finishing, so holding it there makes the finishing as
  // slow as the test likes.
  sink->holds = true;
  launch();
  send(frame(100));

  const auto first = quit();
  settle();
  EXPECT_FALSE(first.isFinished());
  EXPECT_TRUE(sink->isHolding());
  // Exactly the two seconds that quit allows. The answer becomes false, yet the finishing itself
  // is not cancelled.
  clock->advance(2);
  settle();

  EXPECT_FALSE(answer(first));
  EXPECT_TRUE(std::holds_alternative<SeriesState::Finishing>(model->state().value));
  // A second quit waits for the same finishing.
  const auto second = quit();
  settle();
  EXPECT_FALSE(second.isFinished());

  sink->release();
  settle();

  EXPECT_TRUE(answer(second));
  EXPECT_EQ(model->state(), idle);
  // Two quits have waited for one finishing, and the series was still handed in only once.
  EXPECT_EQ(sink->saved().size(), 1U);
  EXPECT_EQ(clock->sleeperCount(), 0U);
}

// The quit arrives before there is a series to stop, so it has to wait for the start to succeed or
// fail. In both cases it answers true once nothing is left running.
TEST_F(SeriesQuittingTest, AQuitWhileTheCaptureOpensWaitsForTheStartAndEndsTheSeries) {
  for (const bool opens : {true, false}) {
    capturer->holdsStart = true;
    capturer->startError.reset();
    launch();
    ASSERT_TRUE(capturer->isHoldingStart());

    const auto quitting = quit();
    settle();
    EXPECT_FALSE(quitting.isFinished());

    // Set while the start is held, so that the start fails only after the quit has begun to wait.
    if (!opens) capturer->startError = SeriesCaptureError::targetUnavailable();
    capturer->releaseStart();
    settle();

    EXPECT_TRUE(answer(quitting));
    EXPECT_FALSE(capturer->isStreaming());
    EXPECT_FALSE(model->isRunning());
    EXPECT_EQ(clock->sleeperCount(), 0U);
    model->dismiss();
  }
  // Only the round in which the capture opened had something to stop.
  EXPECT_EQ(capturer->stopCount(), 1);
  EXPECT_TRUE(sink->saved().empty());
}

TEST_F(SeriesQuittingTest, AStartSlowerThanTheWaitStillEndsTheSeriesWhenItOpens) {
  capturer->holdsStart = true;
  launch();
  const auto quitting = quit();
  settle();
  clock->advance(2);
  settle();
  // The wait is over, but the wish to quit outlives it: when the capture opens later, the series
  // still ends at once.
  EXPECT_FALSE(answer(quitting));

  capturer->releaseStart();
  settle();

  EXPECT_EQ(model->state(), idle);
  EXPECT_FALSE(capturer->isStreaming());
  EXPECT_EQ(clock->sleeperCount(), 0U);
}

TEST_F(SeriesQuittingTest, HandsInTheSeriesAnEarlierRunLeftUnfinished) {
  const SeriesManifest::Header header{Uuid::random(), 10, 86400, 40, 30, 1, startedAt, SeriesManifest::Target::area,
                                      "UTC"};
  std::string picture;
  {
    // Leaving this block drops the folder object without a footer, which is the state an
    // interrupted run leaves on disk.
    const auto folder = *SeriesFolder::create(temporary.path(), header, identity);
    const std::vector<std::uint8_t> bytes{'p', 'i', 'c'};
    picture = *folder->write(bytes, startedAt + std::chrono::seconds(20), ScreenshotFormat::heic);
    ASSERT_TRUE(folder->append({20, 3, picture}));
  }
  // Has a hidden name of the same pattern but no manifest, and so is not counted as a recovered
  // series.
  std::filesystem::create_directory(temporary / ".my-app-series-0");

  recover();

  EXPECT_EQ(model->state(), SeriesState{SeriesState::Recovered{1}});
  ASSERT_EQ(sink->saved().size(), 1U);
  // With no footer to read, the 20 seconds come from the last picture's entry, and the reason is
  // set to "interrupted".
  EXPECT_EQ(sink->saved().front(), (SavedSeries{header.id, temporary / "Screenshot Series 2024-03-05 07.08.09",
                                                startedAt, 20, 1, picture, 30, 40, 10, "interrupted", true}));
  EXPECT_EQ(tagger->calls().size(), 1U);
  model->dismiss();
  EXPECT_EQ(model->state(), idle);
}

TEST_F(SeriesQuittingTest, RecoveryChangesNothingWithoutFoldersOrDuringASeries) {
  recover();
  EXPECT_EQ(model->state(), idle);

  launch();
  const SeriesState running = model->state();
  {
    // Puts a second unfinished folder next to that of the running series, so recovery would have
    // something to find.
    const SeriesManifest::Header header{Uuid::random(), 1, 86400, 1, 1, 1, startedAt, SeriesManifest::Target::area,
                                        "UTC"};
    const auto folder = *SeriesFolder::create(temporary.path(), header, identity);
    const std::vector<std::uint8_t> bytes{'p'};
    ASSERT_TRUE(folder->write(bytes, startedAt, ScreenshotFormat::heic));
  }
  recover();

  EXPECT_EQ(model->state(), running);
  EXPECT_TRUE(sink->saved().empty());
  // Both are still there: the running series has its own folder from the start, and recovery must
  // not take that for a leftover.
  EXPECT_EQ(SeriesFolder::unfinished(temporary.path(), identity).size(), 2U);
}

}  // namespace
}  // namespace quorvel
