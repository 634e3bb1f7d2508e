/*
 * Follows a confirmed choice in the capture bar to its end: a screenshot, a recording, a series, a
 * failure or a cancel. `confirm` notes the target; for screenshots and series the rest happens in
 * a task on the `main` executor, which the tests turn by hand, while sleeps advance with the fake
 * clock. The fixture's fakes are shared state that a model is built from, so a test that swaps one
 * makes a new model before it selects an area. Observing comes last, because it binds to the model
 * of that moment.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "CaptureBarFixture.h"

namespace quorvel::testing {
namespace {

const ScreenRect drawn{100, 100, 200, 150};
const ScreenshotTarget areaTarget = AreaTarget{drawn, DisplayID{1}};

class CaptureBarConfirmingTest : public CaptureBarTest {
 protected:
  // Opens the bar on an area entry with a finished area and starts noting every stage it passes.
  void selectArea() {
    presentAndList(shotArea);
    drawArea(drawn);
    // Seeded first, since the observer compares with `seen.back()`. It adds a stage only when it
    // differs, so notifications about other changes leave no entry.
    seen = {model->stage()};
    token = model->observe([this] {
      if (seen.back() != model->stage()) seen.push_back(model->stage());
    });
  }

  std::vector<Stage> seen;
  Observers::Token token;
};

TEST_F(CaptureBarConfirmingTest, WithoutASelfTimerCapturesAtTheTasksFirstTurn) {
  int taken = 0;
  model->shotTaken = [&] { ++taken; };
  selectArea();
  // Keeps the shot in flight, so that the capturing stage can be checked before the result moves
  // it on.
  capturer->holdCaptures();

  model->confirm();
  // `confirm` has noted the target, but the stage waits for the task's first turn.
  EXPECT_EQ(model->stage(), Stage::selecting(shotArea));
  EXPECT_EQ(model->pendingTarget(), areaTarget);
  main.runUntilIdle();
  EXPECT_EQ(model->stage(), Stage::capturing());

  capturer->releaseCaptures();
  settle();
  ASSERT_EQ(sink->shots().size(), 1U);
  ASSERT_EQ(seen.size(), 3U);
  EXPECT_EQ(seen[1], Stage::capturing());
  const auto* done = std::get_if<Stage::Done>(&model->stage().value);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(std::get<ShotResult>(done->outcome).saved, sink->shots().front());
  EXPECT_EQ(capturer->requests(), (std::vector<ScreenshotRequest>{ScreenshotRequest{areaTarget, true, false}}));
  EXPECT_EQ(model->pendingTarget(), std::nullopt);
  EXPECT_EQ(taken, 1);
  // A screenshot leaves the generation at 1, whereas handing over a recording or a series raises
  // it to 2.
  EXPECT_EQ(model->generation(), 1);
}

TEST_F(CaptureBarConfirmingTest, ATenSecondTimerShowsEverySecondAndCapturesOneSecondAfterTheLast) {
  model->setOptions(withSelfTimer(SelfTimer::tenSeconds));
  selectArea();
  model->confirm();
  main.runUntilIdle();
  for (int left = 10; left >= 1; --left) {
    EXPECT_EQ(model->stage(), Stage::countingDown(left));
    // A further confirm during the countdown must start no second shot; one request is expected at
    // the end.
    model->confirm();
    advance(1);
  }
  // One selecting stage, ten counts from 10 to 1, capturing and done make 13, which puts capturing
  // at index 11.
  ASSERT_EQ(seen.size(), 13U);
  EXPECT_EQ(seen[11], Stage::capturing());
  EXPECT_EQ(clock->requestedSleeps(), std::vector<double>(10, 1.0));
  EXPECT_EQ(capturer->requests().size(), 1U);
  EXPECT_TRUE(std::holds_alternative<Stage::Done>(model->stage().value));
}

TEST_F(CaptureBarConfirmingTest, ACancelledCountdownTakesNothing) {
  model->setOptions(withSelfTimer(SelfTimer::fiveSeconds));
  selectArea();
  model->confirm();
  main.runUntilIdle();
  advance(2);
  ASSERT_EQ(model->stage(), Stage::countingDown(3));

  model->cancel();
  EXPECT_EQ(model->stage(), Stage::cancelled());
  EXPECT_EQ(model->pendingTarget(), std::nullopt);
  // Well past the three seconds that were left; a task still sleeping would wake now and take the
  // shot.
  advance(10);
  EXPECT_EQ(model->stage(), Stage::cancelled());
  EXPECT_TRUE(capturer->requests().empty());
  EXPECT_EQ(clock->sleeperCount(), 0U);
}

TEST_F(CaptureBarConfirmingTest, AShotThatReturnsAfterACancelChangesNothing) {
  selectArea();
  capturer->holdCaptures();
  model->confirm();
  main.runUntilIdle();
  ASSERT_EQ(model->stage(), Stage::capturing());

  // The capture is already under way and is released after the cancel, so its result must be
  // thrown away rather than saved.
  model->cancel();
  capturer->releaseCaptures();
  settle();
  EXPECT_EQ(model->stage(), Stage::cancelled());
  EXPECT_TRUE(sink->shots().empty());
}

TEST_F(CaptureBarConfirmingTest, TheExplanationOutlivesAShotItCancelled) {
  const auto held = std::make_shared<HeldWindowLister>();
  lister = held;
  model = makeModel();
  selectArea();
  capturer->holdCaptures();
  model->confirm();
  main.runUntilIdle();
  ASSERT_EQ(model->stage(), Stage::capturing());

  // The listing's refusal arrives while the shot is in flight and takes over the stage. The shot
  // released afterwards must neither be saved nor replace the explanation with a done stage.
  held->answers.give(unexpected(WindowListingError::screenRecordingNotAllowed()));
  main.runUntilIdle();
  capturer->releaseCaptures();
  settle();
  EXPECT_EQ(model->stage(), Stage::explainingScreenRecording(false));
  EXPECT_TRUE(sink->shots().empty());
}

TEST_F(CaptureBarConfirmingTest, AFailedCaptureExplainsAMissingPermissionAndReportsAnythingElse) {
  struct Case {
    ScreenshotError error;
    Stage stage;
    // Expected number of times the frozen screen pixels are discarded: none when the permission is
    // explained, once for a reported failure.
    int discards;
  };
  const std::vector<Case> cases{
      {ScreenshotError::screenRecordingNotAllowed(), Stage::explainingScreenRecording(false), 0},
      {ScreenshotError::targetUnavailable(), Stage::failed(ShotError::capture(ScreenshotError::targetUnavailable())),
       1},
  };
  for (const Case& failing : cases) {
    const auto reader = std::make_shared<FakeScreenPixelReader>(true);
    pixels = reader;
    model = makeModel();
    capturer->setError(failing.error);
    selectArea();
    ASSERT_EQ(reader->freezeCount(), 1);

    model->confirm();
    settle();
    EXPECT_EQ(model->stage(), failing.stage);
    EXPECT_EQ(model->pendingTarget(), std::nullopt);
    EXPECT_EQ(reader->discardCount(), failing.discards);
    model->cancel();
  }
}

TEST_F(CaptureBarConfirmingTest, ARecordingIsHandedOverAtOnceWithTheSoundItMayTake) {
  CaptureOptions options = withSelfTimer(SelfTimer::tenSeconds);
  // Asked for in both recordings below, but the app recording goes out with no system sound and
  // the screen recording with all of it. The microphone is kept in both.
  options.systemSound = RecordingIntent::SystemSound::all;
  options.microphone = true;
  model->setOptions(options);

  presentAndList(CaptureEntry::record(RecordMode::app));
  model->pointerMoved({300, 200}, DisplayID{1});
  model->confirm();
  // The stage is done before `main` has run, whereas the launcher receives the intent once it
  // does. The ten-second timer causes no delay.
  EXPECT_EQ(model->stage(),
            Stage::done(RecordingIntent{WindowTarget{notesWindow().id}, RecordingIntent::SystemSound::none, true}));
  EXPECT_EQ(model->generation(), 2);
  EXPECT_TRUE(recordings->intents().empty());
  main.runUntilIdle();
  EXPECT_EQ(recordings->intents().size(), 1U);

  model->dismiss();
  presentAndList(CaptureEntry::record(RecordMode::screen));
  model->pointerMoved({10, 10}, DisplayID{2});
  model->confirm();
  main.runUntilIdle();
  ASSERT_EQ(recordings->intents().size(), 2U);
  EXPECT_EQ(recordings->intents()[1],
            (RecordingIntent{DisplayTarget{DisplayID{2}}, RecordingIntent::SystemSound::all, true}));
  EXPECT_TRUE(clock->requestedSleeps().empty());
}

class CaptureBarSeriesTest : public CaptureBarConfirmingTest {
 protected:
  // The member initializers of both doubles have run before this body. The model is remade to take
  // in the permission double, while the launcher is set on the finished model.
  CaptureBarSeriesTest() {
    permission = permissionDouble;
    model = makeModel();
    model->seriesLauncher = launcher;
  }

  std::shared_ptr<FakeScreenRecordingPermission> permissionDouble =
      std::make_shared<FakeScreenRecordingPermission>(true, true);
  std::shared_ptr<CollectingSeriesLauncher> launcher = std::make_shared<CollectingSeriesLauncher>(main);
};

TEST_F(CaptureBarSeriesTest, ASeriesWithoutSelfTimerIsHandedOverOnce) {
  selectArea();
  model->chooseSeries(SeriesInterval::threeSeconds);
  model->confirm();
  settle();

  const SeriesRequest request{areaTarget, SeriesInterval::threeSeconds};
  EXPECT_EQ(model->stage(), Stage::done(request));
  EXPECT_EQ(launcher->requests(), std::vector<SeriesRequest>{request});
  EXPECT_EQ(model->generation(), 2);
  EXPECT_EQ(model->pendingTarget(), std::nullopt);
  EXPECT_TRUE(capturer->requests().empty());
}

TEST_F(CaptureBarSeriesTest, ASeriesCountsDownAfterItsPermissionQuestion) {
  model->setOptions(withSelfTimer(SelfTimer::fiveSeconds));
  selectArea();
  model->chooseSeries(SeriesInterval::oneSecond);
  model->confirm();
  settle();
  // The permission is read once and ahead of the first count, so a refusal ends the attempt before
  // any waiting.
  EXPECT_EQ(permissionDouble->readCount(), 1);
  EXPECT_EQ(model->stage(), Stage::countingDown(5));
  advance(4);
  EXPECT_EQ(model->stage(), Stage::countingDown(1));
  EXPECT_TRUE(launcher->requests().empty());
  advance(1);
  EXPECT_EQ(model->stage(), Stage::done(SeriesRequest{areaTarget, SeriesInterval::oneSecond}));
  EXPECT_EQ(launcher->requests().size(), 1U);
}

TEST_F(CaptureBarSeriesTest, ASeriesWithoutPermissionIsExplainedAndNeverLaunched) {
  permissionDouble->setAllowed(false);
  model->setOptions(withSelfTimer(SelfTimer::fiveSeconds));
  selectArea();
  model->chooseSeries(SeriesInterval::oneSecond);
  model->confirm();
  settle();

  EXPECT_EQ(model->stage(), Stage::explainingScreenRecording(false));
  EXPECT_TRUE(clock->requestedSleeps().empty());
  EXPECT_TRUE(launcher->requests().empty());
  EXPECT_EQ(model->generation(), 1);
}

TEST_F(CaptureBarSeriesTest, WhileARecordingRunsAnIntervalIsRefusedAndConfirmingTakesOneScreenshot) {
  model->activity = [] { return CaptureActivity::recording; };
  selectArea();
  model->chooseSeries(SeriesInterval::oneSecond);
  EXPECT_EQ(model->seriesInterval(), std::nullopt);
  EXPECT_TRUE(model->seriesRefusalShown());

  model->confirm();
  settle();
  EXPECT_TRUE(launcher->requests().empty());
  // With the interval refused, nothing marks the choice as a series, and confirming takes the
  // ordinary screenshot path.
  EXPECT_EQ(capturer->requests().size(), 1U);
}

}  // namespace
}  // namespace quorvel::testing
