/*
 * Checks the life of a series from launch to ending: what lets it start, which frames it keeps,
 * what ends it, and what is then left on disk and handed to the sink. The tests act on the
 * fixture's doubles, let the work settle, and compare the model's state with the manifest, the
 * sink and the counters of the doubles. Where a loop runs several series on one model, those
 * counters add up over the rounds, and dismiss clears one ending before the next launch.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CaptureBar/Series/SeriesModel.h"
#include "CaptureBar/Series/SeriesTimeZone.h"
#include "QuorvelCore/Product/Logging.h"
#include "SeriesModelFixture.h"

namespace quorvel {
namespace {

using Kind = SeriesEnding::Kind;
using Semaphore = FakeSeriesFrame::Semaphore;

class SeriesModelTest : public testing::SeriesModelFixture {
 protected:
  // Lists hidden entries too, so an unfinished series folder left behind would show up here. The
  // order is unspecified, which does not matter to tests that only ask whether the list is empty.
  std::vector<std::string> namesInShots() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }
};

TEST_F(SeriesModelTest, ShowsTheReminderUntilItWasRead) {
  settings = std::make_shared<InMemorySeriesSettings>(false);
  // Builds a second model, since the first one was given settings in which the reminder counts as
  // read.
  SetUp();
  const SeriesState reminder{SeriesState::Reminder{request}};

  launch();
  EXPECT_EQ(model->state(), reminder);
  // A different target and interval, so that a reminder taking over the newer request would
  // compare unequal.
  launch({DisplayTarget{}, SeriesInterval::oneSecond});
  EXPECT_EQ(model->state(), reminder);
  model->cancelReminder();
  EXPECT_EQ(model->state(), SeriesState{SeriesState::Idle{}});
  EXPECT_TRUE(capturer->started().empty());

  launch();
  spawn(main, [this] { return model->acknowledgeReminder(); });
  settle();

  EXPECT_TRUE(settings->loadReminderAcknowledged());
  EXPECT_EQ(capturer->started(),
            (std::vector<std::pair<ScreenshotTarget, SeriesInterval>>{{request.target, request.interval}}));
  // The end is fixed at the start: startedAt plus 24 hours, with all four counts at zero.
  EXPECT_EQ(progress(),
            (SeriesProgress{SeriesInterval::threeSeconds, startedAt, startedAt + std::chrono::hours(24), 0, 0, 0, 0}));
  EXPECT_TRUE(model->isRunning());
  EXPECT_TRUE(wakefulness->isHeld());
  // One sleep of 24 × 3600 = 86400 seconds is what later ends a series that nothing else has
  // ended.
  EXPECT_EQ(clock->requestedSleeps(), std::vector<double>{86400});
}

TEST_F(SeriesModelTest, ALaunchDuringASeriesChangesNothing) {
  launch();
  const SeriesState running = model->state();
  launch({DisplayTarget{}, SeriesInterval::oneSecond});
  EXPECT_EQ(model->state(), running);
  EXPECT_EQ(capturer->started().size(), 1U);
}

TEST_F(SeriesModelTest, KeepsTheFreeSpaceMinimumToTheByte) {
  // 999 bytes against a minimum of 1000 refuses the launch before the capture is opened, while
  // exactly 1000 lets it start.
  freeSpace->setBytes(minimumFreeBytes - 1);
  launch();
  EXPECT_EQ(model->state(), ended(SeriesEnding::notStarted(SeriesRefusal::diskFull)));
  EXPECT_TRUE(capturer->started().empty());

  model->dismiss();
  freeSpace->setBytes(minimumFreeBytes);
  launch();
  ASSERT_TRUE(model->isRunning());
  // The picture's own size counts: 1003 - 3 leaves exactly 1000, which is still enough.
  freeSpace->setBytes(minimumFreeBytes + 3);
  send(frame(10));
  EXPECT_EQ(progress().kept, 1);
  // 1002 - 3 would leave 999, so the next picture is not written and the series ends with the one
  // it has. Its mean differs by 90 from the first, so it is not passed over as unchanged.
  freeSpace->setBytes(minimumFreeBytes + 2);
  send(frame(100));

  EXPECT_EQ(model->state(), ended(SeriesEnding::ran(Kind::diskFull, 1)));
  EXPECT_EQ(lastManifest().pictures.size(), 1U);
  EXPECT_EQ(lastManifest().footer->reason, "diskFull");
}

TEST_F(SeriesModelTest, KeepsOnlyPicturesThatChanged) {
  // Two columns with the same sum and count have the same mean as the one column before, so only
  // the size can make this frame count as changed.
  FakeSeriesFrame wider = frame(104.5);
  wider.signatureValue->columns = 2;
  wider.signatureValue->sums.push_back(wider.signatureValue->sums.front());
  wider.signatureValue->counts.push_back(wider.signatureValue->counts.front());
  launch();

  send(frame(100));    // the first frame is always kept
  // The baseline stays at the last kept picture. Were it moved to 104 here, the next frame would
  // differ by 0.5 only and be passed over, whereas against 100 it differs by 4.5.
  send(frame(104));    // a change of exactly 4 levels is none
  send(frame(104.5));  // more is
  send(frame(104.5));
  send(wider);  // another size always counts as changed
  send(frame(std::nullopt));
  send(frame(104.5));  // no baseline after a frame without a signature

  // Kept are 100, the first 104.5, the wider one, the one without a signature and the last 104.5;
  // 5 pictures of 3 bytes make the 15 below.
  EXPECT_EQ(progress().kept, 5);
  EXPECT_EQ(progress().unchanged, 2);
  EXPECT_EQ(progress().bytes, 15);
}

TEST_F(SeriesModelTest, DropsFramesWhileOneIsWrittenAndFinishesItBeforeTheFooter) {
  // The frame signals entered once its work has begun and then waits for hold, which keeps a write
  // under way for as long as the test wants.
  const auto entered = std::make_shared<Semaphore>(0);
  const auto hold = std::make_shared<Semaphore>(0);
  FakeSeriesFrame slow = frame(100);
  slow.entered = entered;
  slow.hold = hold;
  launch();
  capturer->send(std::move(slow));
  // Runs only the main executor. settle would wait for the model's queue, which the held frame
  // blocks, and the test would hang.
  main.runUntilIdle();
  entered->acquire();

  capturer->send(frame(200));
  main.runUntilIdle();
  // The second frame is neither queued nor kept: it only raises the count of frames that came too
  // early.
  EXPECT_EQ(progress().behind, 1);
  EXPECT_EQ(progress().kept, 0);
  model->stop();
  main.runUntilIdle();
  // Stopping closes the capture at once, but the state stays at Finishing with the progress so far
  // until the held picture is done.
  EXPECT_EQ(model->state(), (SeriesState{SeriesState::Finishing{progress()}}));
  EXPECT_EQ(capturer->stopCount(), 1);
  EXPECT_TRUE(sink->saved().empty());

  hold->release();
  settle();

  // The picture begun before the stop still counts, so the footer, written after it, says 1 kept
  // and not 0.
  EXPECT_EQ(model->state(), ended(SeriesEnding::ran(Kind::stopped, 1)));
  const auto manifest = lastManifest();
  EXPECT_EQ(manifest.pictures.size(), 1U);
  EXPECT_EQ(manifest.footer->kept, 1);
  EXPECT_EQ(manifest.footer->behind, 1);
}

TEST_F(SeriesModelTest, HandsTheFinishedSeriesToTheSink) {
  launch();
  send(frame(100));
  send(frame(110));
  model->stop();
  settle();

  ASSERT_EQ(sink->saved().size(), 1U);
  const SavedSeries& saved = sink->saved().front();
  const auto manifest = lastManifest();
  // The duration is taken from the manifest itself, so this ties the two records to each other
  // without fixing a number of seconds.
  EXPECT_EQ(saved,
            (SavedSeries{manifest.header.id, temporary / "Screenshot Series 2024-03-05 07.08.09", startedAt,
                         manifest.footer->seconds, 2, manifest.pictures.front().file, 16, 16, 3, "stopped", false}));
  EXPECT_EQ(manifest.header.target, SeriesManifest::Target::window);
  EXPECT_EQ(manifest.header.longestSeconds, 86400);
  EXPECT_EQ(manifest.header.timeZone, SeriesTimeZone::current());
  // Two pictures of 3 bytes give the 6 bytes here.
  EXPECT_EQ(*manifest.footer,
            (SeriesManifest::Footer{0, 6, startedAt, 2, "stopped", false, manifest.footer->seconds, 0}));
  using Call = testing::RecordingSeriesTagger::Call;
  // The tagger is given the folder under its hidden name, the sink under its visible one, so
  // tagging has to come before the renaming.
  EXPECT_EQ(tagger->calls(),
            std::vector<Call>{
                (Call{manifest.header.id, temporary / SeriesFolder::hiddenName(manifest.header.id, identity), true})});
  EXPECT_EQ(wakefulness->begun(), 1);
  EXPECT_EQ(wakefulness->ended(), 1);
  EXPECT_EQ(model->state(), ended(SeriesEnding::ran(Kind::stopped, 2)));
  EXPECT_FALSE(model->isRunning());
}

TEST_F(SeriesModelTest, EndsForTheFirstCauseWithItsFooterReason) {
  // A way to end a series, with the state it leads to and the text expected both in the footer and
  // in the series handed in. The text is not always the name of the kind, as "macSlept" and
  // "longest" show.
  struct Case {
    const char* name;
    std::function<void()> cause;
    Kind ending;
    const char* reason;
  };
  const Case cases[] = {
      {"stop", [this] { model->stop(); }, Kind::stopped, "stopped"},
      {"window", [this] { capturer->end(SeriesCaptureEnd::windowGone()); }, Kind::windowGone, "windowGone"},
      {"display", [this] { capturer->end(SeriesCaptureEnd::displayGone()); }, Kind::displayGone, "displayGone"},
      {"system", [this] { capturer->end(SeriesCaptureEnd::endedBySystem(-3821)); }, Kind::captureEnded, "captureEnded"},
      {"permission", [this] { capturer->end(SeriesCaptureEnd::screenRecordingNotAllowed()); }, Kind::notAllowed,
       "notAllowed"},
      {"sleep", [this] { interruptions->send(SeriesInterruption::computerWillSleep); }, Kind::computerSlept,
       "macSlept"},
      {"user", [this] { interruptions->send(SeriesInterruption::userSwitched); }, Kind::userSwitched, "userSwitched"},
      {"longest", [this] { clock->advance(86400); }, Kind::atLongest, "longest"},
  };
  for (const Case& c : cases) {
    launch();
    send(frame(100));
    // The cause is only set off here; the ending, the footer and the hand-over happen while
    // settling.
    c.cause();
    settle();
    // Later causes are dropped.
    model->stop();
    capturer->end(SeriesCaptureEnd::windowGone());
    settle();

    EXPECT_EQ(model->state(), ended(SeriesEnding::ran(c.ending, 1))) << c.name;
    EXPECT_EQ(lastManifest().footer->reason, c.reason) << c.name;
    EXPECT_EQ(sink->saved().back().endReason, c.reason) << c.name;
    model->dismiss();
  }
  // Eight causes give eight series, so the later stop and windowGone in each round did not hand
  // one in twice.
  EXPECT_EQ(sink->saved().size(), std::size(cases));
  // The capture is stopped once per series, even where it was the capture itself that reported its
  // end.
  EXPECT_EQ(capturer->stopCount(), static_cast<int>(std::size(cases)));
  // The sleep for the longest duration must go with its series, or it could end a later one.
  EXPECT_EQ(clock->sleeperCount(), 0U);
}

TEST_F(SeriesModelTest, AFrameThatCannotBeSavedEndsTheSeries) {
  FakeSeriesFrame broken = frame(200);
  // Fails only when the picture is encoded. The mean of 200 makes the frame count as changed, so
  // it gets that far.
  broken.encodingFails = true;
  launch();
  send(frame(100));
  send(broken);

  // The picture kept before the failure stays part of the series, which is still finished with a
  // footer and handed in.
  EXPECT_EQ(model->state(), ended(SeriesEnding::ran(Kind::notSaved, 1)));
  EXPECT_EQ(lastManifest().footer->reason, "notSaved");
}

TEST_F(SeriesModelTest, ASeriesWithoutPicturesLeavesNothing) {
  launch();
  model->stop();
  settle();

  EXPECT_EQ(model->state(), ended(SeriesEnding::noScreenshot()));
  EXPECT_TRUE(sink->saved().empty());
  // The folder made at the start is removed as well, and not just kept back from the sink.
  EXPECT_TRUE(namesInShots().empty());
  EXPECT_EQ(wakefulness->ended(), 1);
}

TEST_F(SeriesModelTest, RefusesASeriesThatCannotStart) {
  // Sets either an error from the capture or one from making the folder. The capture opens first,
  // so only a folder error leaves an open capture behind that has to be stopped, hence 0 or 1 in
  // stops.
  struct Case {
    std::optional<SeriesCaptureError> captureError;
    std::optional<int> folderError;
    SeriesRefusal refusal;
    int stops;
  };
  const Case cases[] = {
      {SeriesCaptureError::screenRecordingNotAllowed(), std::nullopt, SeriesRefusal::notAllowed, 0},
      {SeriesCaptureError::failed(-3801), std::nullopt, SeriesRefusal::captureFailed, 0},
      {SeriesCaptureError::targetUnavailable(), std::nullopt, SeriesRefusal::captureFailed, 0},
      {std::nullopt, ENOSPC, SeriesRefusal::diskFull, 1},
      {std::nullopt, EACCES, SeriesRefusal::captureFailed, 1},
  };
  for (const Case& c : cases) {
    const int stopsBefore = capturer->stopCount();
    // Assigned in every round, so that an empty value also clears the error of the round before.
    capturer->startError = c.captureError;
    if (c.folderError) calls.failNext(FileSystemCallKind::makeDirectory, *c.folderError);

    launch();

    EXPECT_EQ(model->state(), ended(SeriesEnding::notStarted(c.refusal)));
    // The stop count runs on over the rounds, so only its growth in this round is compared.
    EXPECT_EQ(capturer->stopCount() - stopsBefore, c.stops);
    EXPECT_FALSE(capturer->isStreaming());
    EXPECT_TRUE(namesInShots().empty());
    // Keeping the computer awake begins only once both the capture and the folder are there, so a
    // refused start has nothing to undo.
    EXPECT_EQ(wakefulness->begun(), 0);
    model->dismiss();
    EXPECT_EQ(model->state(), SeriesState{SeriesState::Idle{}});
  }
}

TEST_F(SeriesModelTest, AFolderThatCannotBeFinishedIsReportedAndRepairedLater) {
  struct Case {
    int error;
    Kind ending;
  };
  std::size_t handedIn = 0;
  // The error from the final renaming replaces the plain stop as the ending: no space left gives
  // diskFull, another error notSaved.
  for (const Case c : {Case{ENOSPC, Kind::diskFull}, Case{EIO, Kind::notSaved}}) {
    const QuorvelCore::LogCapture log;
    launch();
    send(frame(100));
    // Stays in force until clearFaults, so a repeated attempt at the renaming would fail as well.
    calls.failWhen(FileSystemCallKind::renameExclusive, c.error);
    model->stop();
    settle();

    EXPECT_EQ(model->state(), ended(SeriesEnding::ran(c.ending, 1)));
    // Nothing is handed in while the folder is unfinished; it waits on disk under its hidden name
    // with its picture.
    EXPECT_EQ(sink->saved().size(), handedIn);
    EXPECT_THAT(log.messages("CaptureBar"), ::testing::Contains(::testing::StartsWith("series folder not finished: ")));
    EXPECT_EQ(SeriesFolder::unfinished(temporary.path(), identity).size(), 1U);

    // Recovery has to rename the same folder, so the fault must be gone before it runs.
    calls.clearFaults();
    model->dismiss();
    spawn(main, [this] { return model->recoverAtLaunch(); });
    settle();

    EXPECT_EQ(model->state(), SeriesState{SeriesState::Recovered{1}});
    // The count grows by one per round, from 0 to 1 and then to 2, and the new value is what the
    // next round starts from.
    ASSERT_EQ(sink->saved().size(), ++handedIn);
    EXPECT_EQ(sink->saved().back().kept, 1);
    EXPECT_TRUE(SeriesFolder::unfinished(temporary.path(), identity).empty());
    model->dismiss();
  }
}

TEST_F(SeriesModelTest, LogsEachFinishedSeries) {
  const QuorvelCore::LogCapture log;
  launch();
  send(frame(100));
  send(frame(100));
  model->stop();
  settle();

  // MatchesRegex compares the whole message, so a reason such as 12 would not pass for 1. The
  // second frame equals the first, which gives 1 unchanged and only 3 bytes.
  EXPECT_THAT(log.messages("CaptureBar"),
              ::testing::Contains(::testing::MatchesRegex(
                  "series ended: kept 1, unchanged 1, behind 0, seconds [0-9]+\\.[0-9], bytes 3, reason 1")));
}

TEST_F(SeriesModelTest, StartsAgainDirectlyAfterAnEnding) {
  launch();
  model->stop();
  settle();
  // A stop after the ending is ignored and leaves the ending in place.
  model->stop();
  EXPECT_EQ(model->state(), ended(SeriesEnding::noScreenshot()));

  // No dismiss comes before this: an ending does not count as busy, so it does not stand in the
  // way of a launch.
  launch();

  EXPECT_TRUE(std::holds_alternative<SeriesState::Running>(model->state().value));
  EXPECT_EQ(capturer->started().size(), 2U);
}

TEST_F(SeriesModelTest, TellsObserversOnlyOfRealChanges) {
  int told = 0;
  const auto token = model->observe([&] { ++told; });
  // Both calls find an idle model and change nothing, so they must not reach the observer.
  model->dismiss();
  model->stop();
  EXPECT_EQ(told, 0);
  launch();
  EXPECT_EQ(told, 2);  // starting, running
}

}  // namespace
}  // namespace quorvel
