/*
 * Takes a recording model through whole attempts, from request to final state, with test doubles
 * for the engine, window chooser, microphone, screen permission and video library. Model, tasks
 * and listeners share one manual executor, so a test calls a model method as a task, drains the
 * executor, and then reads the state, the log and what the doubles were asked. Snapshots sent by
 * the fake engine are the second way in: they end an attempt or move its progress. Holding a
 * double freezes an attempt halfway, so that another call can arrive in between.
 */
#include "Recording/RecordingModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Product/Logging.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "Recording/Doubles/FakeMicrophoneAccess.h"
#include "Recording/Doubles/FakeScreenRecordingReading.h"
#include "Recording/Doubles/FakeVideoRecordingEngine.h"
#include "Recording/Doubles/InMemoryRecordingSettings.h"
#include "Recording/Doubles/ScriptedWindowChooser.h"

namespace quorvel {
namespace {

using Target = RecordingRequest::Target;
using SystemSound = RecordingRequest::SystemSound;
using ::testing::Contains;

// The engine gives this ID to its recording and savedVideo() puts it on its movie by default; the
// match is what makes a saved movie belong to the attempt.
const Uuid recordingID = FakeVideoRecordingEngine::sampleRecordingID();

// Passing a different ID gives a movie from some other recording, and nullopt one without an
// identity. The duration has a fraction so that the log shows how seconds are cut: 12.7 is logged
// as 12, not 13.
SavedVideo savedVideo(std::optional<Uuid> id = recordingID) {
  SavedVideo video;
  video.fileURL = "/movies/take.mov";
  video.duration = 12.7;
  video.recordingID = id;
  return video;
}

class RecordingModelTest : public ::testing::Test {
 protected:
  // Replaces the engine and the model but reuses the feed, settings, chooser and other doubles as
  // they are at the time, so a test that wants a fresh one must set it before calling this.
  void build(std::optional<SavedVideo> savesOnStop = savedVideo()) {
    engine = FakeVideoRecordingEngine::make({VideoRecorderSnapshot{},
                                             VideoCapabilities{true, true},
                                             std::move(savesOnStop),
                                             {},
                                             std::chrono::system_clock::now(),
                                             recordingID,
                                             sink});
    model = RecordingModel::make(main, {engine, chooser, feed, settings, microphone, screen},
                                 RecordingDestination{"/movies", true}, true);
    // The model's observation of the engine runs on this executor; draining here lets it begin
    // before the test sends anything.
    main.runUntilIdle();
  }
  void SetUp() override { build(); }
  // The model's observation ends with the engine's streams, and its going cancels what it still waits
  // on; both resume on the main executor, which must run them before the fixture takes it down.
  void TearDown() override {
    engine->finish();
    model.reset();
    main.runUntilIdle();
  }

  // Returns once nothing more can run, which is not the same as the task being done: if a double
  // is held, the task is still waiting and the handle is the way to ask about it later. Dropping
  // the handle does not stop the task; several tests discard it during a held start and see the
  // attempt go on after the release.
  template <class MakeTask>
  TaskHandle<void> run(MakeTask makeTask) {
    auto handle = spawn(main, std::move(makeTask));
    main.runUntilIdle();
    return handle;
  }
  // The lambda copies the request because an attempt held by a double goes on after this call has
  // returned and its parameter is gone.
  TaskHandle<void> start(RecordingRequest request) {
    return run([this, request] { return model->start(request); });
  }
  // Plays the engine ending by itself. It starts from the engine's current snapshot and changes
  // just the fields that tell of an end, and the recording ID is cleared because an idle engine
  // has no recording under way. What ties the result to the attempt is then the ID inside
  // lastSaved.
  void sendIdle(std::optional<VideoRecorderProblem> problem, std::optional<SavedVideo> lastSaved = std::nullopt) {
    VideoRecorderSnapshot idle = engine->snapshot();
    idle.phase = VideoRecorderPhase::idle;
    idle.problem = std::move(problem);
    idle.lastSaved = std::move(lastSaved);
    idle.recordingID.reset();
    engine->send(idle);
    main.runUntilIdle();
  }
  std::vector<std::string> logLines() const { return log.messages("Recording"); }

  // Declared first, so it is built before and destroyed after the other members and captures what
  // they log in between.
  const QuorvelCore::LogCapture log;
  // Stands before the engine and the model because members are destroyed in reverse order and
  // those two schedule work on it.
  ManualExecutor main;
  std::shared_ptr<CollectingVideoLibrarySink> sink = std::make_shared<CollectingVideoLibrarySink>();
  // These scripted answers do not decide a request that names its window: window 42 still resolves
  // to sampleSource(42) unless a test sets numberedAnswer.
  std::shared_ptr<ScriptedWindowChooser> chooser =
      std::make_shared<ScriptedWindowChooser>(WindowChoice::cancelled(), WindowChoice::noPictureInPicture());
  std::shared_ptr<RecordingFeed> feed = RecordingFeed::make();
  // Consent begins as acknowledged, so a window request goes straight to recording; the test of
  // the reminder switches it off.
  std::shared_ptr<InMemoryRecordingSettings> settings = std::make_shared<InMemoryRecordingSettings>(true);
  std::shared_ptr<FakeMicrophoneAccess> microphone =
      std::make_shared<FakeMicrophoneAccess>(MicrophoneAccessState::allowed, MicrophoneAccessState::allowed);
  std::shared_ptr<FakeScreenRecordingReading> screen = std::make_shared<FakeScreenRecordingReading>(true);
  std::shared_ptr<FakeVideoRecordingEngine> engine;
  std::shared_ptr<RecordingModel> model;

  // This request takes in voices, through the microphone and the window's own sound, so it can
  // meet the consent reminder and the microphone explainer. The display request below has neither
  // sound nor microphone and passes both by.
  const RecordingRequest windowRequest{Target::window(42), SystemSound::none, true};
  const RecordingRequest displayRequest{Target::display(1), SystemSound::none, false};
};

TEST_F(RecordingModelTest, AStartedWindowRecordingFinishesWithItsMovie) {
  start(windowRequest);
  ASSERT_EQ(model->state().kind, RecordingState::Kind::recording);
  const VideoRecordingRequest asked = engine->startRequests().at(0);
  EXPECT_EQ(asked.source, ScriptedWindowChooser::sampleSource(42));
  EXPECT_EQ(asked.format, (VideoFormat{VideoCodec::hevc, VideoFrameRate::fps60, VideoResolution::native}));
  // The request says SystemSound::none, yet a window is recorded with the sound of its app; the
  // system sound setting has no say for window targets.
  EXPECT_EQ(asked.sound, VideoSoundSource::windowApp());
  EXPECT_EQ(asked.microphone, VideoMicrophone::systemDefault());
  EXPECT_EQ(asked.libraryRoot, "/movies");
  EXPECT_TRUE(asked.createsLibraryFolder);
  EXPECT_EQ(model->state().progress->recordingID, recordingID);
  EXPECT_TRUE(feed->isRecording());

  run([this] { return model->stop(); });
  ASSERT_EQ(model->state().kind, RecordingState::Kind::finished);
  EXPECT_EQ(model->state().movie->id, recordingID);
  EXPECT_FALSE(feed->isRecording());
  // The movie lasts 12.7 seconds and the log gives whole seconds, cut down to 12.
  EXPECT_THAT(logLines(), Contains("recording ended: saved 12 s, dropped 0"));
}

// One way for the engine to end an attempt and what the model must make of it. lastSavedIsOurs
// chooses whether the reported movie carries the attempt's ID, and so also whether the end state
// must hold a movie. failure is compared only when set, and discarded asks for exactly one
// discarded event on the feed, or none.
struct EndCase {
  const char* name;
  std::optional<VideoRecorderProblem> problem;
  RecordingMode mode;
  bool lastSavedIsOurs;
  RecordingState::Kind endKind;
  std::optional<RecordingFailure> failure;
  bool discarded;
};

// Each row brings a new model to recording, ends it with one idle snapshot and checks state,
// failure, movie and feed. The rows "protected later" and "placing" get no movie of their own and
// still expect no discarded event, so a missing movie alone must not count as a discarded
// recording.
TEST_F(RecordingModelTest, EndOfAnAttemptByProblem) {
  using P = VideoRecorderProblem;
  // The mode selects the request to start with, and it matters for the result: the same
  // windowUnavailable problem must end as windowGone for an app recording and as displayGone for a
  // screen recording.
  const EndCase cases[] = {
      {"no problem, movie", std::nullopt, RecordingMode::app, true, RecordingState::Kind::finished, std::nullopt,
       false},
      {"no problem, other movie", std::nullopt, RecordingMode::app, false, RecordingState::Kind::idle, std::nullopt,
       true},
      {"protected", P::protectedContent(3), RecordingMode::app, true, RecordingState::Kind::stoppedForProtectedContent,
       std::nullopt, false},
      {"protected later", P::protectedContentSavedLater(3, "cut"), RecordingMode::app, false,
       RecordingState::Kind::stoppedForProtectedContent, std::nullopt, false},
      {"capture ended", P::captureEnded(true, std::nullopt), RecordingMode::app, true, RecordingState::Kind::failed,
       RecordingFailure::captureEnded, false},
      {"capture failed", P::captureFailed("x"), RecordingMode::app, false, RecordingState::Kind::failed,
       RecordingFailure::couldNotStart, true},
      {"writer", P::writerFailed(false, "x"), RecordingMode::app, false, RecordingState::Kind::failed,
       RecordingFailure::fileNotWritten, true},
      {"folder", P::libraryFolderMissing("/m"), RecordingMode::app, false, RecordingState::Kind::failed,
       RecordingFailure::libraryFolderMissing, true},
      {"disk full", P::diskFull("/m"), RecordingMode::app, false, RecordingState::Kind::refusedForFullDisk,
       std::nullopt, true},
      {"disk full later", P::diskFullWhileRecording("/m"), RecordingMode::app, true,
       RecordingState::Kind::stoppedForFullDisk, std::nullopt, false},
      {"placing", P::placingFailed("/m", "x"), RecordingMode::app, false, RecordingState::Kind::failed,
       RecordingFailure::notPlaced, false},
      {"sound", P::soundNotAllowed("Player"), RecordingMode::app, false, RecordingState::Kind::failed,
       RecordingFailure::couldNotStart, true},
      {"denied", P::screenRecordingDenied(), RecordingMode::app, false, RecordingState::Kind::failed,
       RecordingFailure::screenRecordingNotAllowed, true},
      {"window gone", P::windowUnavailable(), RecordingMode::app, false, RecordingState::Kind::failed,
       RecordingFailure::windowGone, true},
      {"display gone", P::windowUnavailable(), RecordingMode::screen, false, RecordingState::Kind::failed,
       RecordingFailure::displayGone, true},
      {"no picture", P::noPicture(), RecordingMode::app, false, RecordingState::Kind::failed,
       RecordingFailure::noPicture, true},
      {"microphone", P::microphoneUnavailable(), RecordingMode::app, false, RecordingState::Kind::failed,
       RecordingFailure::microphoneUnavailable, true},
  };
  for (const EndCase& endCase : cases) {
    // A new feed has to be in place before build(), which hands it to the model; otherwise the
    // listener and the model would use different feeds.
    feed = RecordingFeed::make();
    build();
    // Shared with the listening task, so the list stays valid however long that task lives.
    auto events = std::make_shared<std::vector<RecordingEvent>>();
    // The capture calls feed->events() right here, before the task first runs, so the subscription
    // exists before the recording starts and no early event is missed.
    auto listening = spawn(main, [stream = feed->events(), events]() mutable -> Task<void> {
      while (true) {
        std::optional<RecordingEvent> event = co_await stream.next();
        if (!event) co_return;
        events->push_back(*event);
      }
    });
    start(endCase.mode == RecordingMode::app ? windowRequest : displayRequest);
    ASSERT_EQ(model->state().kind, RecordingState::Kind::recording) << endCase.name;
    // With a random ID the snapshot carries a movie of another recording. The model must not take
    // it as the result, which is why "no problem, other movie" ends idle and discarded instead of
    // finished.
    sendIdle(endCase.problem, endCase.lastSavedIsOurs ? savedVideo() : savedVideo(Uuid::random()));
    EXPECT_EQ(model->state().kind, endCase.endKind) << endCase.name;
    if (endCase.failure) {
      EXPECT_EQ(model->state().failure, *endCase.failure) << endCase.name;
    }
    // Holds for failures too: "capture ended" fails and still keeps its movie.
    EXPECT_EQ(model->state().savedMovie().has_value(), endCase.lastSavedIsOurs) << endCase.name;
    EXPECT_EQ(std::count(events->begin(), events->end(), RecordingEvent::discarded(recordingID)),
              endCase.discarded ? 1 : 0)
        << endCase.name;
    // Cancelling only asks the listener to end; the drain lets it do so before the next row
    // replaces feed and model.
    listening.cancel();
    main.runUntilIdle();
  }
}

// The display recording at the start passes although consent is missing and the microphone was not
// asked about, because it records no voices. Only the window request brings up the reminder.
TEST_F(RecordingModelTest, ConsentIsStoredBeforeTheMicrophoneIsRead) {
  settings->setConsentReminderAcknowledged(false);
  microphone->setState(MicrophoneAccessState::notAsked);
  start(displayRequest);
  EXPECT_EQ(model->state().kind, RecordingState::Kind::recording);
  run([this] { return model->stop(); });

  start(windowRequest);
  ASSERT_EQ(model->state().kind, RecordingState::Kind::consentReminder);
  // The held read stops the model just after the reminder is answered. At that point the consent
  // is already stored while the read has begun but not returned, so consent is kept even if the
  // read never comes back. The count of 1 also shows that neither the display recording nor the
  // reminder read the microphone.
  microphone->hold();
  run([this] { return model->acknowledgeConsentReminder(); });
  EXPECT_TRUE(settings->consentReminderAcknowledged());
  EXPECT_EQ(microphone->readCount(), 1);
  microphone->release();
  main.runUntilIdle();
  ASSERT_EQ(model->state().kind, RecordingState::Kind::microphoneExplainer);
  EXPECT_EQ(model->state().access, MicrophoneAccessState::notAsked);

  run([this] { return model->recordWithoutMicrophone(); });
  EXPECT_EQ(model->state().kind, RecordingState::Kind::recording);
  // The attempt goes on with the same request, but the engine is asked for no microphone at all.
  EXPECT_EQ(engine->startRequests().back().microphone, std::nullopt);
}

// The explainer keeps the request while the user sorts out access. After a refusal,
// allowMicrophone() does not ask the system again, even though the scripted answer would be
// allowed. checkMicrophoneAgain() reads the state anew: still refused stays on the explainer,
// allowed carries the kept request on to recording.
TEST_F(RecordingModelTest, MicrophoneExplainerAnswers) {
  microphone->setState(MicrophoneAccessState::refused);
  microphone->setAnswer(MicrophoneAccessState::allowed);
  start(windowRequest);
  ASSERT_EQ(model->state(), RecordingState::microphoneExplainer(windowRequest, MicrophoneAccessState::refused));
  run([this] { return model->allowMicrophone(); });
  EXPECT_EQ(microphone->requestCount(), 0);
  run([this] { return model->checkMicrophoneAgain(); });
  EXPECT_EQ(model->state(), RecordingState::microphoneExplainer(windowRequest, MicrophoneAccessState::refused));
  microphone->setState(MicrophoneAccessState::allowed);
  run([this] { return model->checkMicrophoneAgain(); });
  EXPECT_EQ(model->state().kind, RecordingState::Kind::recording);
  EXPECT_EQ(engine->startRequests().back().microphone, VideoMicrophone::systemDefault());
}

TEST_F(RecordingModelTest, RefusedAndDroppedStarts) {
  screen->setAllowed(false);
  start(windowRequest);
  EXPECT_EQ(model->state(), RecordingState::failed(RecordingFailure::screenRecordingNotAllowed, std::nullopt));
  EXPECT_THAT(logLines(), Contains("recording not started or ended on its own: screenRecordingNotAllowed"));
  // Screen permission is checked before the window is looked up, so a refusal leaves the chooser
  // unasked.
  EXPECT_EQ(chooser->askedWindowIDs().size(), 0u);

  screen->setAllowed(true);
  start(windowRequest);
  ASSERT_EQ(model->state().kind, RecordingState::Kind::recording);
  // First dropped request: a recording is running, so neither the state nor the engine changes.
  start(displayRequest);
  EXPECT_EQ(engine->startRequests().size(), 1u);
  // After finishForTermination() the model takes no new recordings. The state is idle again after
  // dismiss(), yet the next start is dropped with the same log line, which makes two.
  run([this] { return model->finishForTermination(); });
  model->dismiss();
  start(displayRequest);
  EXPECT_EQ(model->state().kind, RecordingState::Kind::idle);
  const std::vector<std::string> lines = logLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "a recording request was dropped: the recorder is busy"), 2);
}

// With the permission read held, the first start has got no further than preparing. The second
// must be turned away already at this stage, or both would read the permission and ask the engine.
TEST_F(RecordingModelTest, AStartWhilePreparingIsDropped) {
  screen->hold();
  start(displayRequest);
  start(windowRequest);
  screen->release();
  main.runUntilIdle();
  EXPECT_EQ(screen->readCount(), 1);
  EXPECT_EQ(engine->startRequests().size(), 1u);
  // Tells which request won: the display request asks for no sound, while the window request would
  // have asked for the app's sound.
  EXPECT_EQ(engine->startRequests().front().sound, VideoSoundSource::none());
  EXPECT_THAT(logLines(), Contains("a recording request was dropped: the recorder is busy"));

  int told = 0;
  const Observers::Token token = model->observe([&told] { ++told; });
  // Setting an equal destination is no change and tells nobody. A different one tells observers
  // within the call itself, since nothing is drained before the count is read.
  model->setDestination(model->destination());
  EXPECT_EQ(told, 0);
  model->setDestination(RecordingDestination{"/elsewhere", false});
  EXPECT_EQ(told, 1);
}

TEST_F(RecordingModelTest, StopDuringAnOpenChoiceNeverReachesTheEngine) {
  chooser->setHoldsAnswers(true);
  start(windowRequest);
  ASSERT_EQ(model->state().kind, RecordingState::Kind::starting);
  // cancel() does not end an attempt that is already starting; stop() does. The chooser's answer
  // then comes too late and must not lead to an engine call.
  model->cancel();
  EXPECT_EQ(model->state().kind, RecordingState::Kind::starting);
  run([this] { return model->stop(); });
  chooser->releaseAnswers();
  main.runUntilIdle();
  EXPECT_EQ(model->state().kind, RecordingState::Kind::idle);
  EXPECT_TRUE(engine->calls().empty());
}

TEST_F(RecordingModelTest, ChoiceOutcomes) {
  VideoSource floating = ScriptedWindowChooser::sampleSource(3);
  // The choice itself succeeds here; it is this bundle ID that makes the model refuse the window.
  floating.bundleID = std::string(VideoSource::pictureInPictureBundleID);
  const std::pair<WindowChoice, RecordingState> cases[] = {
      {WindowChoice::chosen(floating), RecordingState::failed(RecordingFailure::pictureInPictureWindow, std::nullopt)},
      {WindowChoice::failed("gone"), RecordingState::failed(RecordingFailure::sourceUnavailable, std::nullopt)},
      {WindowChoice::cancelled(), RecordingState::idle()},
      {WindowChoice::windowGone(), RecordingState::failed(RecordingFailure::windowGone, std::nullopt)},
      {WindowChoice::displayGone(), RecordingState::failed(RecordingFailure::displayGone, std::nullopt)},
  };
  // One model serves all rows, so each start also shows that the end state of the row before,
  // failed or idle, does not block a new attempt.
  for (const auto& [choice, expected] : cases) {
    chooser->numberedAnswer = choice;
    start(windowRequest);
    EXPECT_EQ(model->state(), expected);
  }
  EXPECT_TRUE(engine->calls().empty());
}

// The stop arrives while the engine's start is still open, and the start then ends without a
// picture. Since a stop was asked for, this must end idle and not as a noPicture failure; no movie
// exists, so the log says 0 s.
TEST_F(RecordingModelTest, StopWhileStartingThenNoPictureEndsIdle) {
  engine->holdStarts();
  start(windowRequest);
  ASSERT_EQ(model->state().kind, RecordingState::Kind::starting);
  auto stopping = run([this] { return model->stop(); });
  engine->releaseStart(false);
  main.runUntilIdle();
  // A timeout of zero leaves no time to wait, so this only checks that the drain has already
  // finished the stop task.
  EXPECT_TRUE(blockingWait(stopping, std::chrono::nanoseconds(0)));
  EXPECT_EQ(model->state().kind, RecordingState::Kind::idle);
  EXPECT_THAT(logLines(), Contains("recording ended: saved 0 s, dropped 0"));
}

// The microphone counts as silent once its recorded seconds have stood still for 3 seconds of
// recording. It holds at 5.0 from 10 on: at 12.9 only 2.9 have passed, at 13 it is 3. The step to
// 5.5 at 14 starts the count again, so 16.9 is still fine and 17 is silent.
TEST_F(RecordingModelTest, MicrophoneSilenceAndProgress) {
  start(windowRequest);
  const auto send = [&](double elapsed, std::optional<double> microphoneSeconds) {
    // Keeping the rest of the current snapshot leaves phase and recording ID as they were, so the
    // model takes this as progress of the same attempt.
    VideoRecorderSnapshot snapshot = engine->snapshot();
    snapshot.recordedSeconds = elapsed;
    snapshot.microphoneSeconds = microphoneSeconds;
    engine->send(snapshot);
    main.runUntilIdle();
    return *model->state().progress;
  };
  EXPECT_FALSE(send(10, 5.0).microphoneIsSilent);
  EXPECT_FALSE(send(12.9, 5.0).microphoneIsSilent);
  EXPECT_TRUE(send(13, 5.0).microphoneIsSilent);
  EXPECT_FALSE(send(14, 5.5).microphoneIsSilent);
  EXPECT_FALSE(send(16.9, 5.5).microphoneIsSilent);
  EXPECT_TRUE(send(17, 5.5).microphoneIsSilent);
  // Without a microphone value there is nothing to be silent, however much time has passed.
  EXPECT_FALSE(send(30, std::nullopt).microphoneIsSilent);
  // A negative elapsed time is raised to 0.
  EXPECT_EQ(send(-4, std::nullopt).elapsedSeconds, 0);
}

// The chooser is held, so the engine has not been asked yet and its idle snapshot says nothing
// about this attempt. Taking it as an end would stop a recording before it began.
TEST_F(RecordingModelTest, AnIdleSnapshotBeforeTheEngineTookUpTheAttemptIsIgnored) {
  engine->holdStarts();
  chooser->setHoldsAnswers(true);
  start(windowRequest);
  sendIdle(std::nullopt);
  EXPECT_EQ(model->state().kind, RecordingState::Kind::starting);
  chooser->releaseAnswers();
  engine->releaseStart(true);
  main.runUntilIdle();
  EXPECT_EQ(model->state().kind, RecordingState::Kind::recording);
}

TEST_F(RecordingModelTest, RecoveryKeepsMoviesWithAnIdentity) {
  // build() gives the engine no unfinished movies, so engine and model are made by hand here. Of
  // the two leftovers one has an ID and one has none; only the first can become a movie, hence the
  // count of 1.
  engine = FakeVideoRecordingEngine::make({VideoRecorderSnapshot{},
                                           VideoCapabilities{},
                                           std::nullopt,
                                           {savedVideo(Uuid::random()), savedVideo(std::nullopt)},
                                           {},
                                           recordingID,
                                           sink});
  model = RecordingModel::make(main, {engine, chooser, feed, settings, microphone, screen},
                               RecordingDestination{"/movies", true}, true);
  run([this] { return model->recoverUnfinishedRecordings(); });
  EXPECT_EQ(model->recovered().size(), 1u);
  EXPECT_EQ(model->recoveryMessage(), RecordingMessage::recovered(1));
  EXPECT_THAT(logLines(), Contains("recovered at launch: 1"));
  model->dismissRecovery();
  EXPECT_EQ(model->recoveryMessage(), std::nullopt);
}

// A duration of 1e300 fits no integer type, and converting it directly would be undefined
// behaviour in C++. The log falls back to 0 while the recording still finishes with its movie.
TEST_F(RecordingModelTest, AHugeDurationLogsZeroSeconds) {
  SavedVideo endless = savedVideo();
  endless.duration = 1e300;
  build(endless);
  start(windowRequest);
  run([this] { return model->stop(); });
  EXPECT_EQ(model->state().kind, RecordingState::Kind::finished);
  EXPECT_THAT(logLines(), Contains("recording ended: saved 0 s, dropped 0"));
}

}  // namespace
}  // namespace quorvel
