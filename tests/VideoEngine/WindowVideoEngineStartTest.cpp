/*
 * Starts recordings through the engine and checks the phases it publishes, what it asks of the
 * capture and the writer, and what remains when a start fails. A start passes its early checks,
 * gets an id, stores a journal, makes the writer, then starts another app's sound, if asked for,
 * and the screen; a failure on the way must undo the steps before it. Doubles fail the next call
 * or hold it open, which lets tests stop or break a recording in the middle of its start. The
 * doubles' run lists grow over a whole test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QuorvelCore/Product/Logging.h"
#include "VideoEngineFixture.h"

namespace quorvel::testing {
namespace {

class WindowVideoEngineStartTest : public VideoEngineFixture {
 protected:
  // Nothing of a refused or failed start is left: no movie, no journal, no run, no open writer.
  void expectNothingLeft() {
    EXPECT_TRUE(namesIn(videos()).empty()) << ::testing::PrintToString(videoNames());
    EXPECT_TRUE(journalNames().empty());
    // Exactly one stop per run: none would leave a capture going, and two would mean that two
    // paths cleaned up the same run.
    for (const auto& run : screen->script().runs()) EXPECT_EQ(run->stops(), 1);
    for (const auto& run : sound->script().runs()) EXPECT_EQ(run->stops(), 1);
    // No writer exists when the start failed before making one. One that was made must be
    // cancelled, not finished, as there is nothing to save.
    if (const auto made = writer()) {
      EXPECT_TRUE(made->wasCancelled());
    }
  }
};

TEST_F(WindowVideoEngineStartTest, ADisplayRecordingLandsInTheLibraryUnderItsReadableName) {
  auto asked = request(displaySource());
  asked.microphone = VideoMicrophone::systemDefault();
  const auto started = startRecording(asked);
  ASSERT_TRUE(done(started));
  // The starting phase is published twice, and the second snapshot carries the recording's id. A
  // start refused by the early checks shows it once, which other tests use to tell how far a start
  // came.
  ASSERT_EQ(phases(),
            (std::vector{VideoRecorderPhase::starting, VideoRecorderPhase::starting, VideoRecorderPhase::recording}));
  const Uuid id = *last().recordingID;
  EXPECT_EQ((*seen)[1].recordingID, id);
  EXPECT_EQ(last().startedAt, now);
  // A requested microphone counts from 0 and is not left empty, even before any sound has come.
  EXPECT_EQ(last().microphoneSeconds, 0.0);

  const auto journal = VideoFiles::journals(journals);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].id, id);
  EXPECT_EQ(journal[0].temporaryPath, videos() / (VideoFiles::temporaryPrefix() + id.text() + ".mov"));
  EXPECT_EQ(journal[0].recordsMicrophone, true);
  // Both marks stay unset while recording. Recovery reads them to decide whether to cut the movie
  // or use a finished copy.
  EXPECT_EQ(journal[0].protectedCutAt, std::nullopt);
  EXPECT_EQ(journal[0].finishedCopy, std::nullopt);
  const VideoWriterRequest& writerRequest = writer()->request();
  // Journal and writer must name the same file, or recovery would look for a movie that nobody
  // wrote.
  EXPECT_EQ(writerRequest.url, journal[0].temporaryPath);
  EXPECT_EQ((PixelDimensions{writerRequest.width, writerRequest.height}), (PixelDimensions{1920, 1080}));
  EXPECT_TRUE(writerRequest.recordsMicrophone);
  // Protected content is looked for in window recordings, not in those of a display.
  EXPECT_FALSE(writerRequest.detectsProtectedContent);

  writer()->setStatistics(
      VideoWriterStatistics{.recordedSeconds = 12.34, .framesDropped = 3, .microphoneSeconds = 12.29});
  seen->clear();
  ASSERT_TRUE(done(stop()));
  EXPECT_EQ(phases(), (std::vector{VideoRecorderPhase::finishing, VideoRecorderPhase::idle}));
  const std::string name = "Screen recording " + VideoFiles::timestamp(now, std::nullopt) + ".mov";
  EXPECT_EQ(videoNames(), std::vector{name});
  EXPECT_TRUE(journalNames().empty());
  ASSERT_EQ(sink->videos().size(), 1u);
  const SavedVideo saved = sink->videos().at(0);
  EXPECT_EQ(saved.fileURL, videos() / name);
  // The saved video and the final snapshot keep the writer's exact 12.34 seconds. The microphone's
  // 12.29 are still cut to tenths, which gives 12.2.
  EXPECT_EQ(saved.duration, 12.34);
  EXPECT_EQ(saved.recordingID, id);
  EXPECT_TRUE(saved.recordedMicrophone);
  EXPECT_FALSE(saved.wasRecovered);
  EXPECT_EQ(last().lastSaved, saved);
  EXPECT_EQ(last().recordedSeconds, 12.34);
  EXPECT_EQ(last().droppedFrames, 3);
  EXPECT_EQ(last().microphoneSeconds, 12.2);
  EXPECT_EQ(last().problem, std::nullopt);
  // The id and the start time belong to a running recording, so they are cleared at the end, while
  // the saved video and the counts stay readable.
  EXPECT_EQ(last().recordingID, std::nullopt);
  EXPECT_EQ(last().startedAt, std::nullopt);
  // The picture is ended before the screen is stopped, and the writer finishes last, when no run
  // can send it anything more.
  EXPECT_EQ(order->calls(),
            (std::vector<std::string>{"screen.start", "writer.endPicture", "screen.stop", "writer.finish"}));
}

// The log names each recording by what it records.
TEST_F(WindowVideoEngineStartTest, AsksTheCaptureAndTheWriterForWhatTheSourceAndSoundNeed) {
  // A part of the display, to check that its rectangle reaches the capture unchanged.
  const CaptureRect area{10, 20, 300, 200};
  const struct {
    const char* what;
    VideoSource source;
    VideoSoundSource sound;
    // The first two differ on purpose: a window without sound still asks the capture for app
    // sound, though the writer records none. With another app's sound it is the reverse, because
    // that sound comes from the separate sound source.
    bool capturesAppSound, recordsSound, showsCursor;
    std::string logged;
  } cases[] = {
      {"window, no sound", windowSource(), VideoSoundSource::none(), true, false, false, "window recording"},
      {"window, its app", windowSource(), VideoSoundSource::windowApp(), true, true, false, "window recording"},
      {"window, another app", windowSource(), VideoSoundSource::app(soundApp()), false, true, false,
       "window recording"},
      {"display, computer", displaySource(), VideoSoundSource::system(), true, true, true, "display recording"},
      {"area, no sound", displaySource(area), VideoSoundSource::none(), false, false, true, "area recording"},
  };
  for (const auto& asked : cases) {
    const QuorvelCore::LogCapture log;
    startRecording(request(asked.source, asked.sound));
    // Starts of earlier rows are still in the list, so the last one belongs to this row.
    const auto configuration = screen->starts().back().configuration;
    EXPECT_EQ(configuration.capturesAppSound, asked.capturesAppSound) << asked.what;
    EXPECT_EQ(configuration.showsCursor, asked.showsCursor) << asked.what;
    // A window has no display part and so must give no rectangle.
    EXPECT_EQ(configuration.sourceRect, asked.source.display ? asked.source.display->sourceRect : std::nullopt);
    EXPECT_EQ(writer()->request().recordsSound, asked.recordsSound) << asked.what;
    EXPECT_EQ(writer()->request().detectsProtectedContent, !asked.source.display) << asked.what;
    stop();
    EXPECT_EQ(last().phase, VideoRecorderPhase::idle) << asked.what;
    const std::vector<std::string> lines = log.messages("video");
    // Just the beginning of each line is compared, since the rest depends on the recording.
    for (const std::string& start : {asked.logged + " started: h264", asked.logged + " saved: "}) {
      EXPECT_TRUE(std::ranges::any_of(lines, [&](const std::string& line) { return line.starts_with(start); }))
          << start << " in " << ::testing::PrintToString(lines);
    }
  }
}

TEST_F(WindowVideoEngineStartTest, TurnsEachBackEndRefusalIntoItsProblemAndUndoesTheStart) {
  const struct {
    const char* what;
    // Each row sets one of the two errors. The sound starts before the screen, so in the rows with
    // a capture error a sound run is already going and has to be stopped.
    std::optional<WindowSoundError> soundError;
    std::optional<WindowCaptureError> captureError;
    VideoRecorderProblem problem;
  } cases[] = {
      {"app silent", WindowSoundError::appNotPlaying(), std::nullopt, VideoRecorderProblem::soundNotPlaying("Player")},
      {"sound not allowed", WindowSoundError::permissionTimedOut(), std::nullopt,
       VideoRecorderProblem::soundNotAllowed("Player")},
      {"sound failed", WindowSoundError::failed("no tap"), std::nullopt,
       VideoRecorderProblem::soundFailed("Player", "no tap")},
      {"capture failed", std::nullopt, WindowCaptureError::failed("no server"),
       VideoRecorderProblem::captureFailed("no server")},
      {"screen denied", std::nullopt, WindowCaptureError::permissionDenied(),
       VideoRecorderProblem::screenRecordingDenied()},
      {"window gone", std::nullopt, WindowCaptureError::sourceUnavailable(), VideoRecorderProblem::windowUnavailable()},
      {"no microphone", std::nullopt, WindowCaptureError::microphoneUnavailable(),
       VideoRecorderProblem::microphoneUnavailable()},
  };
  for (const auto& asked : cases) {
    SCOPED_TRACE(asked.what);
    if (asked.soundError) sound->script().failNext(*asked.soundError);
    if (asked.captureError) screen->script().failNext(*asked.captureError);
    seen->clear();
    ASSERT_TRUE(done(startRecording(request(windowSource(), VideoSoundSource::app(soundApp())))));
    // The failure comes after the id was given out, hence two starting snapshots, and the
    // recording phase is never shown.
    EXPECT_EQ(phases(),
              (std::vector{VideoRecorderPhase::starting, VideoRecorderPhase::starting, VideoRecorderPhase::idle}));
    EXPECT_EQ(last().problem, asked.problem);
    EXPECT_EQ(last().recordingID, std::nullopt);
    expectNothingLeft();
  }
}

TEST_F(WindowVideoEngineStartTest, RefusesAnotherAppsSoundWithADisplayBeforeTouchingAnything) {
  // Starts from an empty library, so that even a folder created too early would be noticed.
  std::filesystem::remove_all(library);
  std::filesystem::create_directories(library);
  startRecording(request(displaySource(), VideoSoundSource::app(soundApp())));
  // A single starting snapshot: the refusal comes before an id, a journal or a writer exists.
  EXPECT_EQ(phases(), (std::vector{VideoRecorderPhase::starting, VideoRecorderPhase::idle}));
  EXPECT_EQ(last().problem,
            VideoRecorderProblem::soundFailed("Player", "The sound of one app is recorded with a window only."));
  EXPECT_TRUE(namesIn(library).empty());
  EXPECT_FALSE(std::filesystem::exists(journals));
  EXPECT_EQ(writer(), nullptr);
}

TEST_F(WindowVideoEngineStartTest, WithoutASoundBackEndRefusesAnotherAppsSoundAndLeavesNothing) {
  // The engine has to cope with having no sound source at all. It must be rebuilt, because the
  // environment is adjusted when the engine is made.
  adjust = [](WindowVideoEngine::Environment& environment) { environment.sound = nullptr; };
  makeEngine();
  startRecording(request(windowSource(), VideoSoundSource::app(soundApp())));
  // Unlike the refusal with a display, this one comes after the second starting snapshot, so there
  // are already steps to undo.
  EXPECT_EQ(phases(),
            (std::vector{VideoRecorderPhase::starting, VideoRecorderPhase::starting, VideoRecorderPhase::idle}));
  EXPECT_EQ(last().problem,
            VideoRecorderProblem::soundFailed("Player", "This build cannot record the sound of another app."));
  expectNothingLeft();
}

TEST_F(WindowVideoEngineStartTest, AWriterOrJournalThatCannotBeMadeFailsTheStartWithItsReason) {
  movies.failNextWriter(WindowCaptureError::failed("no encoder"));
  startRecording();
  EXPECT_EQ(last().problem, VideoRecorderProblem::captureFailed("no encoder"));
  // The journal is stored before the writer is made, so a writer that cannot be made leaves a
  // journal that has to be removed.
  expectNothingLeft();

  // Storing the journal begins with an exclusive create. Its error text, here that of a full disk,
  // becomes the reason in the problem.
  calls.failNext(FileSystemCallKind::createExclusive, ENOSPC);
  startRecording();
  EXPECT_EQ(last().problem, VideoRecorderProblem::captureFailed("No space left on device."));
  EXPECT_EQ(phases().back(), VideoRecorderPhase::idle);
  expectNothingLeft();
}

TEST_F(WindowVideoEngineStartTest, TheJournalNamesTheMovieBeforeTheWriterMakesIt) {
  std::vector<VideoJournal> journalsAtTheWriter;
  adjust = [this, &journalsAtTheWriter](WindowVideoEngine::Environment& environment) {
    // Wraps the environment's own factory to read the journals at the moment the writer is asked
    // for. The old factory is copied into the closure before the assignment replaces it. If the
    // movie came first, a crash in between would leave a file that no journal names.
    environment.makeWriter = [this, &journalsAtTheWriter,
                              make = environment.makeWriter](const VideoWriterRequest& asked) {
      journalsAtTheWriter = VideoFiles::journals(journals);
      return make(asked);
    };
  };
  makeEngine();
  ASSERT_TRUE(done(startRecording()));
  ASSERT_EQ(journalsAtTheWriter.size(), 1u);
  EXPECT_EQ(journalsAtTheWriter[0].temporaryPath, writer()->request().url);
}

TEST_F(WindowVideoEngineStartTest, ChecksTheLibraryFolderAndItsFreeSpaceFirst) {
  const struct {
    const char* what;
    bool libraryExists, createsFolder;
    std::optional<std::int64_t> free;
    std::optional<VideoRecorderProblem> problem;
  } cases[] = {
      {"missing library", false, false, 1'000'000'000, VideoRecorderProblem::libraryFolderMissing(library.string())},
      {"created library", false, true, 1'000'000'000, std::nullopt},
      {"too little space", true, false, 499'999'999, VideoRecorderProblem::diskFull(library.string())},
      {"just enough space", true, false, 500'000'000, std::nullopt},
      {"unreadable space", true, false, std::nullopt, std::nullopt},
  };
  for (const auto& asked : cases) {
    SCOPED_TRACE(asked.what);
    // Each row decides for itself whether the folder exists, so the one left by the row before has
    // to go.
    std::filesystem::remove_all(library);
    if (asked.libraryExists) std::filesystem::create_directories(library);
    freeBytes = asked.free;
    auto made = request();
    made.createsLibraryFolder = asked.createsFolder;
    startRecording(made);
    if (asked.problem) {
      EXPECT_EQ(phases().back(), VideoRecorderPhase::idle);
      EXPECT_EQ(last().problem, asked.problem);
    } else {
      EXPECT_EQ(phases().back(), VideoRecorderPhase::recording);
      // A start is ignored while a recording runs, so the next row needs this one to be over.
      stop();
    }
  }
}

TEST_F(WindowVideoEngineStartTest, ReportsItsOwnCapabilitiesOverThePlatforms) {
  EXPECT_EQ(engine->capabilities(), movies.platform().capabilities);
  const VideoCapabilities own{false, true};
  const WindowVideoEngine::Environment environment(screen, movies.platform());
  // The fourth argument replaces the platform's capabilities; the fixture's engine above reports
  // those of the platform.
  EXPECT_EQ(WindowVideoEngine(executor, journals, environment, own).capabilities(), own);
}

TEST_F(WindowVideoEngineStartTest, AStartWhileBusyChangesNothing) {
  startRecording();
  seen->clear();
  // The call returns at once and does not wait for the running recording. No snapshot and no
  // second writer follow from it.
  EXPECT_TRUE(done(startRecording(request(displaySource()))));
  EXPECT_TRUE(seen->empty());
  EXPECT_EQ(movies.writers().size(), 1u);
}

TEST_F(WindowVideoEngineStartTest, TwoStopsDuringTheStartBothReturnOnceTheRecordingIsFinished) {
  // Holds the screen's start open, so both stops arrive while the engine is still starting.
  screen->script().held().hold();
  const auto started = startRecording();
  const auto firstStop = stop();
  const auto secondStop = stop();
  EXPECT_FALSE(done(firstStop));
  EXPECT_FALSE(done(secondStop));

  screen->script().held().releaseAll();
  executor.runUntilIdle();
  EXPECT_TRUE(done(started) && done(firstStop) && done(secondStop));
  // The stops do not cut the start short. The recording phase is still reached and published
  // before finishing, and the two stops lead to one saved video.
  EXPECT_EQ(phases(),
            (std::vector{VideoRecorderPhase::starting, VideoRecorderPhase::starting, VideoRecorderPhase::recording,
                         VideoRecorderPhase::finishing, VideoRecorderPhase::idle}));
  EXPECT_EQ(sink->videos().size(), 1u);
}

TEST_F(WindowVideoEngineStartTest, AWriterFailureWhileTheScreenStartsIsFinishedOnceAndTheLateRunStopped) {
  for (const bool screenFails : {false, true}) {
    SCOPED_TRACE(screenFails ? "screen then fails" : "screen then runs");
    // The writer exists before the screen's start returns, so it can fail while that start is
    // still held.
    screen->script().held().hold();
    seen->clear();
    const auto started = startRecording(request(windowSource(), VideoSoundSource::app(soundApp())));
    // An empty result: there is no movie worth saving when the writer finishes.
    writer()->setResult(VideoWriterResult{});
    writer()->send(VideoWriterEvent::writerFailed("encoder lost"));
    executor.runUntilIdle();
    // The engine is already idle while the screen's start is still pending. Whatever that start
    // brings later belongs to a recording that is over.
    EXPECT_EQ(last().phase, VideoRecorderPhase::idle);
    EXPECT_EQ(last().problem, VideoRecorderProblem::writerFailed(false, "encoder lost"));

    if (screenFails) screen->script().failNext(WindowCaptureError::permissionDenied());
    screen->script().held().releaseAll();
    executor.runUntilIdle();
    EXPECT_TRUE(done(started));
    // The late answer must not end the recording a second time or replace its problem, even when
    // it is an error itself.
    EXPECT_EQ(std::ranges::count(phases(), VideoRecorderPhase::idle), 1);
    EXPECT_EQ(last().problem, VideoRecorderProblem::writerFailed(false, "encoder lost"));
    // This writer had failed and was finished once. The late path must not cancel it as an
    // ordinary failed start would.
    EXPECT_FALSE(writer()->wasCancelled());
    EXPECT_EQ(writer()->finishCount(), 1);
    EXPECT_EQ(sound->script().runs().back()->stops(), 1);
    // When the screen does start after all, its run arrives too late to be used and is stopped
    // once, so no capture goes on without a recording.
    for (const auto& run : screen->script().runs()) EXPECT_EQ(run->stops(), 1);
    EXPECT_TRUE(namesIn(videos()).empty());
    EXPECT_TRUE(journalNames().empty());
  }
}

}  // namespace
}  // namespace quorvel::testing
