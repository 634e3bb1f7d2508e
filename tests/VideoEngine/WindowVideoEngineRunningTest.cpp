/*
 * Drives an engine whose recording is already running, through a scripted writer, sound source,
 * clock and disk, and checks what it publishes and how it ends. Events and statistics are set on
 * the doubles first; the engine sees them once the executor has run, or at the next clock tick.
 * Snapshots gather in the fixture's list, so tests clear it before the part they count. Where a
 * test needs to look inside the finishing phase, it holds the writer's finish and releases it
 * later.
 */
#include <gtest/gtest.h>

#include "VideoEngineFixture.h"

namespace quorvel::testing {
namespace {

class WindowVideoEngineRunningTest : public VideoEngineFixture {
 protected:
  // Moves the clock one step and drains the executor, so the engine's periodic check has run and
  // published before the caller looks.
  void tick() {
    clock->advance(1);
    executor.runUntilIdle();
  }
  // Replaces the whole statistics value, so microphone seconds that are not passed go back to 0.
  // Nothing is published until the engine next reads them.
  void setRecorded(double seconds, double microphone = 0) {
    writer()->setStatistics(VideoWriterStatistics{.recordedSeconds = seconds, .microphoneSeconds = microphone});
  }
};

TEST_F(WindowVideoEngineRunningTest, SubscribersStartFromTheStoredSnapshotAndKeepOnlyTheNewestEight) {
  auto stream = engine->updates();
  executor.runUntilIdle();
  startRecording();
  for (int second = 1; second <= 10; ++second) {
    setRecorded(second);
    tick();
  }
  std::vector<double> received;
  auto reading = run([&]() -> Task<void> {
    // Nothing was read during the ten ticks, so the stream had to drop its oldest entries: the
    // snapshots of the start and the seconds 1 and 2. The eight that remain are 3 to 10.
    for (int index = 0; index < 8; ++index) {
      std::optional<VideoRecorderSnapshot> snapshot = co_await stream.next();
      received.push_back(snapshot->recordedSeconds);
    }
  });
  EXPECT_TRUE(done(reading));
  EXPECT_EQ(received, (std::vector<double>{3, 4, 5, 6, 7, 8, 9, 10}));

  // A late subscriber does not wait for the next change; its first value is the current state.
  auto fresh = engine->updates();
  std::optional<VideoRecorderSnapshot> first;
  run([&]() -> Task<void> { first = co_await fresh.next(); });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->phase, VideoRecorderPhase::recording);
  EXPECT_EQ(first->recordedSeconds, 10);
}

TEST_F(WindowVideoEngineRunningTest, PauseShowsTheSecondsSoFarAndResumeKeepsThem) {
  startRecording();
  setRecorded(3.47);
  seen->clear();
  run([this] { return engine->pause(); });
  // A second pause publishes nothing, hence the single paused snapshot below. The same holds for
  // the second resume.
  run([this] { return engine->pause(); });
  ASSERT_EQ(phases(), std::vector{VideoRecorderPhase::paused});
  // Progress is cut down to tenths and not rounded: 3.47 becomes 3.4.
  EXPECT_EQ(last().recordedSeconds, 3.4);
  EXPECT_TRUE(writer()->isPaused());
  // Resuming does not read the statistics again. The snapshot keeps 3.4 although the writer now
  // reports 5, which a later tick would pick up.
  setRecorded(5);
  run([this] { return engine->resume(); });
  run([this] { return engine->resume(); });
  EXPECT_EQ(phases(), (std::vector{VideoRecorderPhase::paused, VideoRecorderPhase::recording}));
  EXPECT_EQ(last().recordedSeconds, 3.4);
  EXPECT_FALSE(writer()->isPaused());
}

TEST_F(WindowVideoEngineRunningTest, TicksPublishOnlyChangedProgressInTenths) {
  auto asked = request();
  asked.microphone = VideoMicrophone::systemDefault();
  startRecording(asked);
  seen->clear();
  setRecorded(1.06, 0.99);
  tick();
  tick();
  setRecorded(1.09, 0.99);
  tick();
  setRecorded(2.3, 2.01);
  tick();
  // Four ticks give two snapshots. 1.06 and 1.09 both become 1.0, so the second and third tick
  // change nothing; 2.3 with 2.01 gives 2.3 and 2.0.
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_EQ((*seen)[0].recordedSeconds, 1.0);
  EXPECT_EQ((*seen)[0].microphoneSeconds, 0.9);
  EXPECT_EQ((*seen)[1].recordedSeconds, 2.3);
  EXPECT_EQ((*seen)[1].microphoneSeconds, 2.0);
}

TEST_F(WindowVideoEngineRunningTest, AFullDiskFinishesARunningRecordingButNotAPausedOne) {
  startRecording();
  run([this] { return engine->pause(); });
  // Far below what a recording needs, yet the ticks during the pause must not end it.
  freeBytes = 1000;
  tick();
  tick();
  EXPECT_EQ(last().phase, VideoRecorderPhase::paused);

  run([this] { return engine->resume(); });
  tick();
  EXPECT_EQ(last().phase, VideoRecorderPhase::idle);
  EXPECT_EQ(last().problem, VideoRecorderProblem::diskFullWhileRecording(library.string()));
  EXPECT_EQ(sink->videos().size(), 1u);
  // No sleeper is left on the clock, so the periodic check ended together with the recording.
  EXPECT_EQ(clock->sleeperCount(), 0u);
}

TEST_F(WindowVideoEngineRunningTest, TheWritersNoticeWinsOverTheSoundsEnd) {
  startRecording(request(windowSource(), VideoSoundSource::app(soundApp())));
  const auto notice = [this] { return last().notice; };
  writer()->send(VideoWriterEvent::noticeChanged(VideoRecorderNotice::pictureBlank));
  sound->send(WindowSoundEvent::ended);
  executor.runUntilIdle();
  EXPECT_EQ(notice(), VideoRecorderNotice::pictureBlank);
  // Clearing the writer's notice uncovers the sound's end, so the engine has to remember both and
  // not just the latest.
  writer()->send(VideoWriterEvent::noticeChanged(std::nullopt));
  executor.runUntilIdle();
  EXPECT_EQ(notice(), VideoRecorderNotice::soundEnded);
  EXPECT_EQ(last().phase, VideoRecorderPhase::recording);
  stop();

  // A new recording starts without the sound's end of the one before, so clearing the notice
  // leaves none.
  startRecording();
  writer()->send(VideoWriterEvent::noticeChanged(VideoRecorderNotice::pictureBlank));
  writer()->send(VideoWriterEvent::noticeChanged(std::nullopt));
  executor.runUntilIdle();
  EXPECT_EQ(notice(), std::nullopt);
}

TEST_F(WindowVideoEngineRunningTest, HeardSoundIsNeverTakenBackBySilence) {
  startRecording(request(windowSource(), VideoSoundSource::app(soundApp())));
  seen->clear();
  sound->send(WindowSoundEvent::silentWhilePlaying);
  sound->send(WindowSoundEvent::heard);
  sound->send(WindowSoundEvent::silentWhilePlaying);
  sound->send(WindowSoundEvent::heard);
  executor.runUntilIdle();
  // Of four events two are published: the first silence and the first sound. After that, silence
  // is ignored and hearing sound again changes nothing.
  ASSERT_EQ(seen->size(), 2u);
  EXPECT_EQ((*seen)[0].soundEvidence, VideoSoundEvidence::silentWhilePlaying);
  EXPECT_EQ((*seen)[1].soundEvidence, VideoSoundEvidence::heard);
  stop();
  EXPECT_EQ(last().soundEvidence, VideoSoundEvidence::heard);
}

TEST_F(WindowVideoEngineRunningTest, AProtectedPictureIsCutInTheJournalBeforeTheRunsStopInOrder) {
  startRecording(request(windowSource(), VideoSoundSource::app(soundApp())));
  // Keeps the engine in the finishing phase, so its journal can be read before the writer is done.
  writer()->finishes().hold();
  writer()->send(VideoWriterEvent::protectedContent(detection(4, false)));
  writer()->send(VideoWriterEvent::writerFailed("later"));
  executor.runUntilIdle();
  EXPECT_EQ(last().phase, VideoRecorderPhase::finishing);
  EXPECT_EQ(last().notice, std::nullopt);
  // The detection was at 4 but without a protected ending, so nothing is kept and the cut is 0. It
  // is in the journal while the writer is still finishing, so recovery after a crash here would
  // not save the picture either.
  EXPECT_EQ(VideoFiles::journals(journals).at(0).protectedCutAt, 0.0);
  EXPECT_EQ(order->calls(), (std::vector<std::string>{"sound.start", "screen.start", "writer.endPicture", "sound.stop",
                                                      "screen.stop", "writer.finish"}));
  const auto stopping = stop();
  EXPECT_FALSE(done(stopping));

  writer()->finishes().releaseAll();
  executor.runUntilIdle();
  EXPECT_TRUE(done(stopping));
  // The first cause wins: the writer's failure that followed does not replace the protected
  // content as the problem.
  EXPECT_EQ(last().problem, VideoRecorderProblem::protectedContent(0));
  EXPECT_TRUE(namesIn(videos()).empty());
  EXPECT_TRUE(journalNames().empty());
  EXPECT_EQ(writer()->finishCount(), 1);
}

TEST_F(WindowVideoEngineRunningTest, ADetectionInTheWritersResultCutsAStoppedRecording) {
  startRecording();
  const Uuid id = *last().recordingID;
  // The detection arrives with the writer's result and not as an event. Of 20 seconds, the first
  // 12.5 are copied to a "-kept" movie, and that copy becomes the saved video.
  writer()->setResult(VideoWriterResult{true, 20, {}, std::nullopt, detection(12.5, true), "scripted", "h264"});
  stop();
  EXPECT_EQ(last().problem, VideoRecorderProblem::protectedContent(12.5));
  ASSERT_TRUE(last().lastSaved);
  EXPECT_EQ(last().lastSaved->duration, 12.5);
  EXPECT_TRUE(last().lastSaved->endsBeforeProtectedContent);
  EXPECT_EQ(ScriptedVideoPlatform::movieSeconds(last().lastSaved->fileURL), 12.5);
  EXPECT_EQ(movies.copies().at(0).upTo, 12.5);
  EXPECT_EQ(movies.copies().at(0).destination.filename().string(),
            VideoFiles::temporaryPrefix() + id.text() + "-kept.mov");
  EXPECT_EQ(videoNames().size(), 1u);
}

TEST_F(WindowVideoEngineRunningTest, IdleWaitersAllWakeWhenTheRecordingEnds) {
  // With nothing running, waiting for idle and stopping both return at once.
  const auto idleAlready = run([this] { return engine->untilIdle(); });
  EXPECT_TRUE(done(idleAlready));
  EXPECT_TRUE(done(stop()));

  startRecording();
  writer()->finishes().hold();
  writer()->reportStop(CaptureStopReason::stoppedBySystem("The display went to sleep."));
  executor.runUntilIdle();
  const auto first = run([this] { return engine->untilIdle(); });
  const auto second = stop();
  // One caller waits for idle and the other asked for a stop. Neither may return while the writer
  // is still finishing, and one release must wake both.
  EXPECT_FALSE(done(first) || done(second));
  writer()->finishes().releaseAll();
  executor.runUntilIdle();
  EXPECT_TRUE(done(first) && done(second));
  EXPECT_EQ(last().problem, VideoRecorderProblem::captureEnded(true, "The display went to sleep."));
}

}  // namespace
}  // namespace quorvel::testing
