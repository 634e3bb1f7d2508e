/*
 * Runs ProcessTapSoundBackend against a scripted audio system, from picking the app's audio
 * objects to starting, hearing, stopping and cancelling a tap. The fixture supplies the catalog of
 * sources, the ScriptedCaptureBackend, the handler that collects sound blocks and a callback that
 * collects events. Tests play cycles or change the scripted memory, then wait for blocks and
 * events to arrive. A started run is stopped first and released afterwards, with a wait until
 * nothing holds it any more.
 */
#include "VideoCapture/TapSound/ProcessTapSoundBackend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Capture/CaptureSessionFixture.h"
#include "CollectingSoundHandler.h"
#include "QuorvelCore/TestPrograms.h"
#include "Support/Eventually.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

using ::quorvel::testing::awaitTask;
using ::quorvel::testing::CollectingSoundHandler;
using ::quorvel::testing::endedWith;
using ::quorvel::testing::eventually;
using ::quorvel::testing::eventuallyEvery;
using ::quorvel::testing::NumberedCycles;
using ::quorvel::testing::patience;
using ::quorvel::testing::tappedProcess;

// Stands for this program's own process; a source with it among its members must not be tapped.
constexpr std::int32_t tapTestOwnPID = 99;

AudioSource tapTestSource(std::string id, std::vector<std::int32_t> pids, std::vector<std::uint32_t> objects) {
  AudioSource source;
  source.id = std::move(id);
  source.displayName = source.id;
  source.memberPIDs = std::move(pids);
  source.memberObjectIDs = std::move(objects);
  return source;
}

TEST(ProcessTapSoundBackendObjectsTest, TheAppsObjectsOnceEachWithoutThoseOfSourcesHoldingThisProgram) {
  const VideoSoundApp player{"org.example.Player", "Player", std::nullopt};
  const std::vector<AudioSource> sources = {
      tapTestSource("org.example.Player", {10}, {1, 2}),
      tapTestSource("org.example.Player", {11, tapTestOwnPID}, {3}),
      tapTestSource("org.example.Other", {12}, {4}),
      tapTestSource("org.example.Player", {13}, {2, 5}),
  };
  // The first and last sources give 1, 2 and 2, 5, with the repeated 2 kept once. The second has
  // the right app but also holds process 99, and the third belongs to another app.
  EXPECT_EQ(ProcessTapSoundBackend::processObjects(player, sources, tapTestOwnPID),
            (std::vector<AudioObjectID>{1, 2, 5}));
  // With only the excluded source left, the result is empty.
  EXPECT_TRUE(ProcessTapSoundBackend::processObjects(player, {sources[1]}, tapTestOwnPID).empty());
}

class ProcessTapSoundBackendTest : public ::testing::Test {
 protected:
  ProcessTapSoundBackendTest() {
    // The system's process list must name the tapped process from the start, because its leaving
    // that list is what a later test uses to end the app.
    scripted_->memory().setArray(AudioObjects::systemObject,
                                 AudioObject::propertyAddress(AudioProperty::processObjectList),
                                 std::vector<AudioObjectID>{tappedProcess, 42});
  }

  // Takes the place of the real catalog and audio system: the first function answers with the
  // given catalog or error, the second hands out the scripted backend that the test also holds.
  ProcessTapSoundBackend backend(Expected<std::vector<AudioSource>, AudioHardwareError> catalog) {
    return ProcessTapSoundBackend(
        {[catalog]() -> Task<Expected<std::vector<AudioSource>, AudioHardwareError>> { co_return catalog; },
         [scripted = scripted_] { return scripted; }, tapTestOwnPID});
  }
  Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError> start(
      Expected<std::vector<AudioSource>, AudioHardwareError> catalog) {
    // The temporary backend lives until the full expression ends, so it outlasts the task that
    // awaitTask waits for.
    return awaitTask(backend(std::move(catalog)).startSound(player_, handler_, collector()), "the start");
  }
  // Keeps what it collects alive for as long as the run holds it, also past a test that gave up.
  std::function<void(WindowSoundEvent)> collector() const {
    return [heard = heard_](WindowSoundEvent event) {
      const std::scoped_lock lock(heard->lock);
      heard->events.push_back(event);
    };
  }
  // Returns a copy made under the lock, so tests compare a fixed list while events may still be
  // arriving.
  std::vector<WindowSoundEvent> events() const {
    const std::scoped_lock lock(heard_->lock);
    return heard_->events;
  }
  static void stop(WindowCaptureRun& run) { endedWith(spawn(globalExecutor(), run.stop()), "the stop"); }
  // Drops the run and waits until its event watcher has let go of it too.
  void release(std::shared_ptr<WindowCaptureRun>& run) {
    // The pointer passed in must be the test's only one; another copy would keep the run alive and
    // the wait would fail.
    const std::weak_ptr<WindowCaptureRun> watched = run;
    run.reset();
    EXPECT_TRUE(eventually([&] { return watched.expired(); })) << "the event watcher kept the run";
  }

  const VideoSoundApp player_{"org.example.Player", "Player", std::nullopt};
  const std::vector<AudioSource> playing_ = {tapTestSource("org.example.Player", {10}, {tappedProcess})};
  // Shared, not owned by the test alone, so a run that outlives a failed test still has its
  // backend.
  std::shared_ptr<ScriptedCaptureBackend> scripted_ = std::make_shared<ScriptedCaptureBackend>();
  std::shared_ptr<CollectingSoundHandler> handler_ = std::make_shared<CollectingSoundHandler>();
  struct Heard {
    std::mutex lock;
    std::vector<WindowSoundEvent> events;
  };
  std::shared_ptr<Heard> heard_ = std::make_shared<Heard>();
};

TEST_F(ProcessTapSoundBackendTest, StartFailuresBecomeTheSoundErrors) {
  const CaptureError tapFailed = CaptureError::tap({AudioStatusCode::badObject, "making the tap"});
  struct Case {
    std::string name;
    Expected<std::vector<AudioSource>, AudioHardwareError> catalog;
    std::optional<CaptureError> refusal;
    WindowSoundError error;
  };
  // The first two cases fail on the catalog alone and need no refusal. The other three find the
  // app and are refused when the tap is made; there a missing process reads the same as an app
  // that is not playing, a permission timeout keeps its own error, and the rest carries the
  // capture error's reason.
  const std::vector<Case> cases = {
      {"catalog unreadable", unexpected(AudioHardwareError{AudioStatusCode::notReady, "reading"}), std::nullopt,
       WindowSoundError::appNotPlaying()},
      {"app not in the catalog", std::vector<AudioSource>{tapTestSource("org.example.Other", {12}, {4})}, std::nullopt,
       WindowSoundError::appNotPlaying()},
      {"no processes", playing_, CaptureError::of(CaptureError::Kind::noProcesses), WindowSoundError::appNotPlaying()},
      {"permission timed out", playing_, CaptureError::permissionTimedOut(120), WindowSoundError::permissionTimedOut()},
      {"other", playing_, tapFailed, WindowSoundError::failed(tapFailed.reason())},
  };
  for (const Case& each : cases) {
    // A fresh backend for each case, so that one case's refusal does not reach the next.
    scripted_ = std::make_shared<ScriptedCaptureBackend>();
    if (each.refusal) scripted_->refuse(ScriptedCaptureBackend::Step::makeTap, *each.refusal);
    const auto started = start(each.catalog);
    ASSERT_FALSE(started) << each.name;
    EXPECT_EQ(started.error(), each.error) << each.name;
  }
}

TEST_F(ProcessTapSoundBackendTest, TheAppsSoundReachesTheHandlerAndItsEndIsReported) {
  auto run = start(playing_);
  ASSERT_TRUE(run) << run.error().reason();
  NumberedCycles cycles;
  // Every poll plays more cycles, so the wait does not depend on the first ones getting through.
  ASSERT_TRUE(eventually([&] {
    cycles.play(*scripted_);
    return !handler_->blocks().empty();
  })) << "no sound reached the handler";
  EXPECT_EQ(handler_->blocks().front()->channelCount, 2);
  // The event comes once, however many cycles were played to get here.
  EXPECT_EQ(events(), std::vector<WindowSoundEvent>{WindowSoundEvent::heard});

  // The list is changed before the notification, so a listener that reads it on being told finds
  // the process gone. Process 42 stays, so it is the app's absence that counts and not an empty
  // list.
  scripted_->memory().setArray(AudioObjects::systemObject,
                               AudioObject::propertyAddress(AudioProperty::processObjectList),
                               std::vector<AudioObjectID>{42});
  scripted_->memory().notify(AudioObjects::systemObject,
                             {AudioObject::propertyAddress(AudioProperty::processObjectList)});
  // Waits for a second event of any kind; the comparison after it then demands that it is the end
  // and that nothing came in between.
  ASSERT_TRUE(eventually([&] { return events().size() >= 2; })) << "the app's end was never reported";
  EXPECT_EQ(events(), (std::vector{WindowSoundEvent::heard, WindowSoundEvent::ended}));
  stop(**run);
  release(*run);
}

TEST_F(ProcessTapSoundBackendTest, AStoppedRunReportsNoEndAndDeliversNothingAfterwards) {
  auto run = start(playing_);
  ASSERT_TRUE(run) << run.error().reason();
  NumberedCycles cycles;
  ASSERT_TRUE(eventually([&] {
    cycles.play(*scripted_);
    return !handler_->blocks().empty();
  })) << "no sound reached the handler";
  stop(**run);
  // Counted only after the stop has finished, since blocks may still arrive until then.
  const auto delivered = handler_->blocks().size();
  // No cycle can be played once the session has stopped. The run is released before the counts are
  // compared, so a block delivered during the teardown would show as well.
  EXPECT_FALSE(cycles.play(*scripted_));
  release(*run);
  EXPECT_EQ(handler_->blocks().size(), delivered);
  EXPECT_EQ(events(), std::vector<WindowSoundEvent>{WindowSoundEvent::heard});
}

TEST_F(ProcessTapSoundBackendTest, SilenceWhileTheAppPlaysIsPassedOn) {
  // Marks the process as running output. The app then counts as playing although its cycles are
  // silent, and that is the case the event is for.
  scripted_->memory().setValue(tappedProcess, AudioObject::propertyAddress(AudioProperty::processIsRunningOutput),
                               std::uint32_t{1});
  auto run = start(playing_);
  ASSERT_TRUE(run) << run.error().reason();
  NumberedCycles cycles;
  // At the device's pace, so that every round of the session finds silence, until it has heard three
  // seconds of it. A busy machine may leave a round without cycles, which starts the silence over: the
  // wait is for the event, however many cycles that takes.
  bool played = true;
  const bool passedOn = eventuallyEvery(std::chrono::milliseconds(5), [&] {
    played = cycles.play(*scripted_, true);
    // Also ends the wait when a cycle could not be played, so the two assertions below tell a
    // stopped session from silence that was never reported.
    return !played || !events().empty();
  });
  ASSERT_TRUE(played);
  ASSERT_TRUE(passedOn) << "the silence was never passed on";
  EXPECT_EQ(events(), std::vector<WindowSoundEvent>{WindowSoundEvent::silentWhilePlaying});
  stop(**run);
  release(*run);
}

// Whether the cancelled start still got its run or not, the session ends, and its end is not the app's.
TEST_F(ProcessTapSoundBackendTest, CancellingTheStartStopsTheSession) {
  // Holds the start at the device, after the tap has been made, so the cancellation surely arrives
  // in the middle of it.
  scripted_->block(ScriptedCaptureBackend::Step::startDevice);
  // Kept in a variable because the start is spawned and goes on after the statement that began it.
  ProcessTapSoundBackend tapping = backend(playing_);
  // Held by everything of the tap that can report an event; gone once all of it is.
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> tapAlive = token;
  // Optional so that the task can be dropped before the wait at the end; it may itself hold the
  // callback and with it the token.
  std::optional starting{spawn(
      globalExecutor(), tapping.startSound(player_, handler_, [collect = collector(), token](WindowSoundEvent event) {
        collect(event);
      }))};
  // The test gives up its own reference, as otherwise the weak pointer could never expire.
  token.reset();
  ASSERT_TRUE(scripted_->waitUntilCalled(ScriptedCaptureBackend::Step::startDevice, patience))
      << "the device was never started";
  // Cancelled while the device is still blocked and only then let go; the other way round the
  // start might finish first.
  starting->cancel();
  scripted_->release(ScriptedCaptureBackend::Step::startDevice);
  auto started = endedWith(*starting, "the cancelled start");
  starting.reset();
  if (started) release(*started);
  EXPECT_TRUE(eventually([&] { return tapAlive.expired(); })) << "the tap kept its event callback";
  // Read after the callback is gone. Destroying the tap must be the last step, with nothing called
  // on the audio system after it.
  EXPECT_EQ(scripted_->calls().back(), ScriptedCaptureBackend::Step::destroyTap);
  EXPECT_TRUE(events().empty());
}

}  // namespace
}  // namespace quorvel
