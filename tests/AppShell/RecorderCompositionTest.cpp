// The recorder composition on the recording doubles: when it builds the recorder, and how a quit waits
// for a recording being finished.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RecorderDoubles.h"
#include "Support/Eventually.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// Drives one RecorderComposition over the recording doubles, with main run by hand. The recorder
// is built late: the first model() or the recovery task makes it, while asking about it or
// quitting does not. A quit answers false and drops the callback when no recording is being
// finished. Otherwise it answers true and calls back once, when the engine has stopped or at the
// deadline, whichever comes first.
class RecorderCompositionTest : public ::testing::Test {
 protected:
  void TearDown() override { doubles.end(); }

  // The deadline comes from the timer thread.
  bool runUntilAnswered() {
    // Each try runs main again, since an answer that comes from another thread may arrive after
    // any single run.
    return testing::eventually([this] {
      main.runUntilIdle();
      return thens > 0;
    });
  }

  ManualExecutor main;
  testing::RecorderDoubles doubles{main};
  // Refers to the object that doubles holds. TearDown lets go of it, so nothing may use this
  // reference afterwards.
  RecorderComposition& recorder = *doubles.recorder;
  int thens = 0;
  std::function<void()> then = [this] { ++thens; };
};

TEST_F(RecorderCompositionTest, QuittingBeforeAnyRecorderWasBuiltAnswersAtOnceAndBuildsNothing) {
  EXPECT_FALSE(recorder.isRecording());
  EXPECT_FALSE(recorder.finishBeforeQuitting(1h, then));
  main.runUntilIdle();
  EXPECT_FALSE(recorder.isBuilt());
  EXPECT_EQ(doubles.partsMade, 0);
  EXPECT_EQ(thens, 0);
}

TEST_F(RecorderCompositionTest, TheModelIsBuiltOnceIntoTheLibraryRootAndAnIdleOneLetsTheQuitGoOn) {
  const std::shared_ptr<RecordingModel> model = recorder.model();
  EXPECT_EQ(recorder.model(), model);
  EXPECT_EQ(doubles.partsMade, 1);
  EXPECT_EQ(model->destination(), (RecordingDestination{"/movies/Recorder App", true}));

  EXPECT_FALSE(recorder.finishBeforeQuitting(1h, then));
  main.runUntilIdle();
  EXPECT_EQ(thens, 0);
  EXPECT_FALSE(model->canStart()) << "told to finish for termination";
}

TEST_F(RecorderCompositionTest, ARecordingThatStopsInTimeAnswersOnceWhenTheEngineHasStopped) {
  doubles.startHeldRecording();
  ASSERT_TRUE(recorder.isRecording()) << "starting counts as recording";

  EXPECT_TRUE(recorder.finishBeforeQuitting(1h, then));
  main.runUntilIdle();
  EXPECT_EQ(thens, 0);
  doubles.engine->releaseStart(false);
  main.runUntilIdle();
  EXPECT_EQ(thens, 1);
  EXPECT_FALSE(recorder.isRecording());
}

TEST_F(RecorderCompositionTest, ARecordingThatOutlastsThePatienceIsLeftAtTheDeadlineAndAnsweredOnlyOnce) {
  doubles.startHeldRecording();

  // With no patience the deadline is due at once, but the answer is still true and the callback
  // still comes later.
  EXPECT_TRUE(recorder.finishBeforeQuitting(0s, then));
  ASSERT_TRUE(runUntilAnswered()) << "the deadline never answered";
  EXPECT_EQ(thens, 1);
  EXPECT_TRUE(recorder.isRecording());

  doubles.engine->releaseStart(false);
  main.runUntilIdle();
  // The engine's late stop finds the request already answered, so the count stays at 1.
  EXPECT_EQ(thens, 1);
}

TEST_F(RecorderCompositionTest, RecoveryAtLaunchBuildsTheRecorderOnItsFirstTurnAndAsksTheEngine) {
  const TaskHandle<void> recovery = recorder.recoverAtLaunch();
  // The recovery task has only been queued; it builds the recorder when main first runs it.
  EXPECT_FALSE(recorder.isBuilt());
  main.runUntilIdle();
  EXPECT_TRUE(recovery.isFinished());
  EXPECT_THAT(doubles.engine->calls(),
              ::testing::Contains(FakeVideoRecordingEngine::Call{FakeVideoRecordingEngine::Call::Kind::recover, {}}));
}

TEST(RecordingFoldersTest, RecordingsGoUnderTheMoviesFolderAndJournalsUnderTheProductsDataFolder) {
  const RecordingFolders folders({"P", "org.example.p"}, "/home/u/Videos", "/home/u/.local/share");
  EXPECT_EQ(folders.libraryRoot, "/home/u/Videos/P");
  EXPECT_EQ(folders.journalFolder, "/home/u/.local/share/P/VideoRecordings");
}

}  // namespace
}  // namespace quorvel
