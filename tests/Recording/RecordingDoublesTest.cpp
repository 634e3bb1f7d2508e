#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "Recording/Doubles/FakeMicrophoneAccess.h"
#include "Recording/Doubles/FakeScreenRecordingReading.h"
#include "Recording/Doubles/FakeVideoRecordingEngine.h"
#include "Recording/Doubles/InMemoryRecordingSettings.h"
#include "Recording/Doubles/ScriptedWindowChooser.h"

namespace quorvel {
namespace {

using Call = FakeVideoRecordingEngine::Call;

// Both parameters are taken by value so that the coroutine frame owns them; the lambda that starts
// it hands them over and returns at once. The loop ends when the stream yields nothing more.
Task<void> collect(AsyncStream<VideoRecorderSnapshot> stream,
                   std::shared_ptr<std::vector<VideoRecorderSnapshot>> into) {
  while (true) {
    std::optional<VideoRecorderSnapshot> snapshot = co_await stream.next();
    if (!snapshot) co_return;
    into->push_back(std::move(*snapshot));
  }
}

SavedVideo takenVideo() {
  SavedVideo video;
  video.fileURL = "/movies/take.mov";
  video.duration = 30;
  return video;
}

// Source 7 and the library root are the same each time; without a microphone the field is left at
// its default.
VideoRecordingRequest request(bool microphone) {
  VideoRecordingRequest made;
  made.source = ScriptedWindowChooser::sampleSource(7);
  made.libraryRoot = "/movies";
  if (microphone) made.microphone = VideoMicrophone::systemDefault();
  return made;
}

// Gives each test an engine with a fixed script and a listener that appends its snapshots to seen.
// The engine shares the sink, so a test can compare what was published with what was saved.
class ScriptedEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = FakeVideoRecordingEngine::make({VideoRecorderSnapshot{},
                                             VideoCapabilities::notAsked(),
                                             takenVideo(),
                                             {},
                                             std::chrono::system_clock::time_point(std::chrono::seconds(100)),
                                             FakeVideoRecordingEngine::sampleRecordingID(),
                                             sink});
    listener =
        spawn(main, [stream = engine->updates(), seen = seen]() mutable { return collect(std::move(stream), seen); });
    // Draining lets the listener subscribe and take what is delivered at the start; clearing then
    // leaves seen holding just the changes a test causes.
    main.runUntilIdle();
    seen->clear();
  }
  void TearDown() override {
    // Cancelling takes effect when the executor runs again, so it is drained once more before the
    // members are destroyed.
    listener->cancel();
    main.runUntilIdle();
  }
  // Spawns the task and drains the executor, so the engine's work and the listener's appends are
  // finished on return. A task waiting on a held answer is the exception, and its handle comes
  // back unfinished.
  template <class MakeTask>
  TaskHandle<void> run(MakeTask makeTask) {
    auto handle = spawn(main, std::move(makeTask));
    main.runUntilIdle();
    return handle;
  }
  std::vector<VideoRecorderPhase> phases() const {
    std::vector<VideoRecorderPhase> result;
    for (const auto& snapshot : *seen) result.push_back(snapshot.phase);
    return result;
  }
  // A zero timeout asks whether the task has ended without waiting for it. Waiting longer could
  // not help, since the executor is drained by this same thread.
  static bool done(const TaskHandle<void>& handle) { return blockingWait(handle, std::chrono::nanoseconds(0)); }

  // Declared first and therefore destroyed last, after the listener and engine that use it.
  ManualExecutor main;
  std::shared_ptr<CollectingVideoLibrarySink> sink = std::make_shared<CollectingVideoLibrarySink>();
  std::shared_ptr<FakeVideoRecordingEngine> engine;
  std::shared_ptr<std::vector<VideoRecorderSnapshot>> seen = std::make_shared<std::vector<VideoRecorderSnapshot>>();
  std::optional<TaskHandle<void>> listener;
};

TEST_F(ScriptedEngineTest, StartRecordsAndStopSavesThroughFinishing) {
  run([this] { return engine->start(request(true)); });
  // A start that is neither held nor made to fail goes straight to recording, with no starting
  // snapshot.
  ASSERT_EQ(phases(), std::vector{VideoRecorderPhase::recording});
  EXPECT_EQ(seen->back().microphoneSeconds, 0.0);
  EXPECT_EQ(seen->back().recordingID, FakeVideoRecordingEngine::sampleRecordingID());
  // A second start while recording is logged as a request but publishes nothing, so there is still
  // one phase.
  run([this] { return engine->start(request(false)); });
  EXPECT_EQ(engine->startRequests().size(), 2u);
  EXPECT_EQ(phases().size(), 1u);

  run([this] { return engine->advance(2); });
  engine->setMicrophoneDelivers(false);
  // Negative time adds nothing, so the recorded total is 2 + 1 = 3. The microphone had stopped
  // delivering by the last second and stays at 2.
  run([this] { return engine->advance(-1); });
  run([this] { return engine->advance(1); });
  EXPECT_EQ(seen->back().recordedSeconds, 3);
  EXPECT_EQ(seen->back().microphoneSeconds, 2);

  run([this] { return engine->pause(); });
  run([this] { return engine->advance(1); });
  EXPECT_EQ(seen->back().phase, VideoRecorderPhase::paused);
  EXPECT_EQ(seen->size(), 5u);
  EXPECT_TRUE(done(run([this] { return engine->stop(); })));
  // The saved video is the scripted one, with its duration of 30 and not the 3 seconds advanced;
  // the engine fills in just the recording's identifier.
  SavedVideo expected = takenVideo();
  expected.recordingID = FakeVideoRecordingEngine::sampleRecordingID();
  EXPECT_EQ(sink->videos(), std::vector{expected});
  EXPECT_EQ(seen->at(seen->size() - 2).phase, VideoRecorderPhase::finishing);
  EXPECT_EQ(seen->back().phase, VideoRecorderPhase::idle);
  EXPECT_EQ(seen->back().lastSaved, expected);
  // Going idle clears what belonged to the finished take, while lastSaved remains.
  EXPECT_FALSE(seen->back().recordingID || seen->back().startedAt || seen->back().problem);
  EXPECT_EQ(engine->calls().back(), (Call{Call::Kind::stop, std::nullopt}));
}

TEST_F(ScriptedEngineTest, AFailedStartAffectsOneStartOnly) {
  engine->failNextStart(VideoRecorderProblem::windowUnavailable());
  run([this] { return engine->start(request(false)); });
  // Here the failure passes through starting and never reaches recording. The next start succeeds
  // and clears the problem.
  EXPECT_EQ(phases(), (std::vector{VideoRecorderPhase::starting, VideoRecorderPhase::idle}));
  EXPECT_EQ(seen->back().problem, VideoRecorderProblem::windowUnavailable());
  run([this] { return engine->start(request(false)); });
  EXPECT_EQ(seen->back().phase, VideoRecorderPhase::recording);
  EXPECT_EQ(seen->back().problem, std::nullopt);
}

TEST_F(ScriptedEngineTest, AHeldStartStoppedThenReleased) {
  // The order of the two rounds matters: the second expects the sink and lastSaved to still hold
  // the video saved by the first.
  for (bool pictureArrived : {true, false}) {
    engine->holdStarts();
    run([this] { return engine->start(request(false)); });
    auto stopping = run([this] { return engine->stop(); });
    // The stop cannot finish while the start is held; it completes once the start is released.
    EXPECT_FALSE(done(stopping));
    engine->releaseStart(pictureArrived);
    main.runUntilIdle();
    EXPECT_TRUE(done(stopping));
    // The phases are the same whether or not a picture arrived. The difference lies in the
    // outcome: without one, a problem is reported and no video is added.
    EXPECT_EQ(phases(), (std::vector{VideoRecorderPhase::starting, VideoRecorderPhase::recording,
                                     VideoRecorderPhase::finishing, VideoRecorderPhase::idle}));
    if (pictureArrived) {
      EXPECT_EQ(sink->videos().size(), 1u);
      EXPECT_EQ(seen->back().lastSaved, sink->videos().front());
    } else {
      EXPECT_EQ(seen->back().problem, VideoRecorderProblem::noPicture());
      EXPECT_EQ(sink->videos().size(), 1u);
      EXPECT_EQ(seen->back().lastSaved, sink->videos().front());
    }
    // Without this the second round would compare its phases with those of both rounds.
    seen->clear();
  }
}

TEST_F(ScriptedEngineTest, ProtectedContentAndEndingOnItsOwn) {
  run([this] { return engine->start(request(false)); });
  // Protected content at second 0 leaves nothing worth keeping, so no video is saved and lastSaved
  // stays empty. At second 4, below, a video of that length is saved and marked as ending early.
  run([this] { return engine->stopForProtectedContent(0); });
  EXPECT_EQ(seen->back().problem, VideoRecorderProblem::protectedContent(0));
  EXPECT_EQ(seen->back().lastSaved, std::nullopt);
  EXPECT_TRUE(sink->videos().empty());

  run([this] { return engine->start(request(false)); });
  run([this] { return engine->stopForProtectedContent(4); });
  ASSERT_EQ(sink->videos().size(), 1u);
  EXPECT_EQ(sink->videos().front().duration, 4);
  EXPECT_TRUE(sink->videos().front().endsBeforeProtectedContent);

  run([this] { return engine->start(request(false)); });
  // With false as the second argument the problem is reported but nothing is saved, so the sink
  // still holds one video.
  run([this] { return engine->endOnItsOwn(VideoRecorderProblem::captureEnded(false, std::nullopt), false); });
  EXPECT_EQ(seen->back().problem, VideoRecorderProblem::captureEnded(false, std::nullopt));
  EXPECT_EQ(sink->videos().size(), 1u);
  const std::size_t before = seen->size();
  // The engine is idle by now, so the same call publishes no snapshot even with true.
  run([this] { return engine->endOnItsOwn(VideoRecorderProblem::noPicture(), true); });
  EXPECT_EQ(seen->size(), before);
}

TEST_F(ScriptedEngineTest, RecoveryHandsOutOnce) {
  // A separate engine is needed because the fixture's has no unfinished recordings in its script.
  auto recovering = FakeVideoRecordingEngine::make(
      {VideoRecorderSnapshot{}, VideoCapabilities::notAsked(), std::nullopt, {takenVideo()}, {}, Uuid::random(), sink});
  auto first = spawn(main, [&] { return recovering->recoverUnfinishedRecordings(); });
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(first, std::chrono::nanoseconds(0)), std::vector{takenVideo()});
  EXPECT_EQ(recovering->snapshot().lastSaved, takenVideo());
  // The first call used up the list, so this one returns an empty vector and the sink receives no
  // second copy.
  auto second = spawn(main, [&] { return recovering->recoverUnfinishedRecordings(); });
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(second, std::chrono::nanoseconds(0)), std::vector<SavedVideo>{});
  EXPECT_EQ(sink->videos(), std::vector{takenVideo()});
}

TEST(RecordingServiceDoublesTest, HeldSinkCountsAtOnceAndKeepsOnRelease) {
  ManualExecutor main;
  CollectingVideoLibrarySink sink;
  sink.hold();
  auto handing = spawn(main, [&] { return sink.videoSaved(takenVideo()); });
  main.runUntilIdle();
  // An arrival counts as soon as the sink is called, but the video joins the list on release. That
  // lets a test see a save under way.
  EXPECT_EQ(sink.arrivals(), 1);
  EXPECT_TRUE(sink.videos().empty());
  sink.release();
  main.runUntilIdle();
  EXPECT_EQ(sink.videos(), std::vector{takenVideo()});
}

TEST(RecordingServiceDoublesTest, HeldPermissionsAnswerAsTheySay) {
  ManualExecutor main;
  FakeMicrophoneAccess microphone(MicrophoneAccessState::notAsked, MicrophoneAccessState::allowed);
  microphone.hold();
  auto reading = spawn(main, [&] { return microphone.currentState(); });
  auto asking = spawn(main, [&] { return microphone.request(); });
  main.runUntilIdle();
  // Changed while both calls are held, to show which moment each answers for. The reading keeps
  // the state it found when asked, notAsked, whereas the request gives its scripted answer and
  // overwrites refused with allowed.
  microphone.setState(MicrophoneAccessState::refused);
  EXPECT_EQ(microphone.requestCount(), 1);
  microphone.release();
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(reading, std::chrono::nanoseconds(0)), MicrophoneAccessState::notAsked);
  EXPECT_EQ(blockingWait(asking, std::chrono::nanoseconds(0)), MicrophoneAccessState::allowed);
  EXPECT_EQ(microphone.state(), MicrophoneAccessState::allowed);

  FakeScreenRecordingReading screen(true);
  screen.hold();
  auto allowed = spawn(main, [&] { return screen.isAllowed(); });
  main.runUntilIdle();
  // Unlike the microphone reading, a held screen reading answers with the value at release, so it
  // returns false.
  screen.setAllowed(false);
  screen.release();
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(allowed, std::chrono::nanoseconds(0)), false);

  InMemoryRecordingSettings settings(false);
  settings.setConsentReminderAcknowledged(true);
  EXPECT_TRUE(settings.consentReminderAcknowledged());
}

TEST(RecordingServiceDoublesTest, ChooserAnswersAndHolds) {
  ManualExecutor main;
  ScriptedWindowChooser chooser(WindowChoice::cancelled(), WindowChoice::noPictureInPicture());
  chooser.setHoldsAnswers(true);
  auto window = spawn(main, [&] { return chooser.chooseWindow(); });
  auto numbered = spawn(main, [&] { return chooser.chooseWindowWithID(42); });
  auto display = spawn(main, [&] { return chooser.chooseDisplay(3, CaptureRect{2000, 0, 10, 10}); });
  auto whole = spawn(main, [&] { return chooser.chooseDisplay(3, std::nullopt); });
  main.runUntilIdle();
  // Holding does not apply to the plain window choice, which has answered already; the choice by
  // number has to wait for the release.
  EXPECT_EQ(blockingWait(window, std::chrono::nanoseconds(0)), WindowChoice::cancelled());
  EXPECT_FALSE(blockingWait(numbered, std::chrono::nanoseconds(0)));
  // With no scripted display answer, the chooser works one out from the arguments. The sample
  // display is 1440 points wide, so an area starting at 2000 misses it and is empty, while no area
  // at all means the whole 1440 by 900.
  chooser.displayAnswer = std::nullopt;
  chooser.releaseAnswers();
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(numbered, std::chrono::nanoseconds(0)),
            WindowChoice::chosen(ScriptedWindowChooser::sampleSource(42)));
  EXPECT_EQ(blockingWait(display, std::chrono::nanoseconds(0)), WindowChoice::failed("The area to record is empty."));
  const auto wholeChoice = blockingWait(whole, std::chrono::nanoseconds(0));
  ASSERT_TRUE(wholeChoice && wholeChoice->source);
  EXPECT_EQ(wholeChoice->source->widthPoints, 1440);
  EXPECT_EQ(wholeChoice->source->heightPoints, 900);
  EXPECT_NE(wholeChoice->source->id, ScriptedWindowChooser::sampleSource().id);
  EXPECT_EQ(chooser.askedWindowIDs(), std::vector<std::uint32_t>{42});
  EXPECT_EQ(chooser.askedDisplays().size(), 2u);
}

}  // namespace
}  // namespace quorvel
