#include "VideoCapture/TapSound/ProcessTapSoundBackend.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Capture/CaptureSessionFixture.h"
#include "CollectingSoundHandler.h"
#include "QuorvelCore/TestPrograms.h"

namespace quorvel {
namespace {

using ::quorvel::testing::awaitTask;
using ::quorvel::testing::CollectingSoundHandler;
using ::quorvel::testing::eventually;
using ::quorvel::testing::livePatience;
using ::quorvel::testing::NumberedCycles;
using ::quorvel::testing::tappedProcess;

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
  EXPECT_EQ(ProcessTapSoundBackend::processObjects(player, sources, tapTestOwnPID),
            (std::vector<AudioObjectID>{1, 2, 5}));
  EXPECT_TRUE(ProcessTapSoundBackend::processObjects(player, {sources[1]}, tapTestOwnPID).empty());
}

class ProcessTapSoundBackendTest : public ::testing::Test {
 protected:
  ProcessTapSoundBackendTest() {
    scripted_->memory().setArray(AudioObjects::systemObject,
                                 AudioObject::propertyAddress(AudioProperty::processObjectList),
                                 std::vector<AudioObjectID>{tappedProcess, 42});
  }

  ProcessTapSoundBackend backend(Expected<std::vector<AudioSource>, AudioHardwareError> catalog) {
    return ProcessTapSoundBackend(
        {[catalog]() -> Task<Expected<std::vector<AudioSource>, AudioHardwareError>> { co_return catalog; },
         [scripted = scripted_] { return scripted; }, tapTestOwnPID});
  }
  Expected<std::shared_ptr<WindowCaptureRun>, WindowSoundError> start(
      Expected<std::vector<AudioSource>, AudioHardwareError> catalog) {
    auto events = [this](WindowSoundEvent event) {
      const std::scoped_lock lock(eventsLock_);
      events_.push_back(event);
    };
    return awaitTask(backend(std::move(catalog)).startSound(player_, handler_, events));
  }
  std::vector<WindowSoundEvent> events() {
    const std::scoped_lock lock(eventsLock_);
    return events_;
  }
  static void stop(WindowCaptureRun& run) {
    EXPECT_TRUE(blockingWait(spawn(globalExecutor(), run.stop()), livePatience));
  }
  // Drops the run and waits until its event watcher has let go of it too.
  void release(std::shared_ptr<WindowCaptureRun>& run) {
    const std::weak_ptr<WindowCaptureRun> watched = run;
    run.reset();
    EXPECT_TRUE(eventually([&] { return watched.expired(); }));
  }

  const VideoSoundApp player_{"org.example.Player", "Player", std::nullopt};
  const std::vector<AudioSource> playing_ = {tapTestSource("org.example.Player", {10}, {tappedProcess})};
  std::shared_ptr<ScriptedCaptureBackend> scripted_ = std::make_shared<ScriptedCaptureBackend>();
  std::shared_ptr<CollectingSoundHandler> handler_ = std::make_shared<CollectingSoundHandler>();
  std::mutex eventsLock_;
  std::vector<WindowSoundEvent> events_;
};

TEST_F(ProcessTapSoundBackendTest, StartFailuresBecomeTheSoundErrors) {
  const CaptureError tapFailed = CaptureError::tap({AudioStatusCode::badObject, "making the tap"});
  struct Case {
    std::string name;
    Expected<std::vector<AudioSource>, AudioHardwareError> catalog;
    std::optional<CaptureError> refusal;
    WindowSoundError error;
  };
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
  ASSERT_TRUE(eventually([&] {
    cycles.play(*scripted_);
    return !handler_->blocks().empty();
  }));
  EXPECT_EQ(handler_->blocks().front()->channelCount, 2);
  EXPECT_EQ(events(), std::vector<WindowSoundEvent>{WindowSoundEvent::heard});

  scripted_->memory().setArray(AudioObjects::systemObject,
                               AudioObject::propertyAddress(AudioProperty::processObjectList),
                               std::vector<AudioObjectID>{42});
  scripted_->memory().notify(AudioObjects::systemObject,
                             {AudioObject::propertyAddress(AudioProperty::processObjectList)});
  EXPECT_TRUE(eventually([&] { return events().size() == 2; }));
  EXPECT_EQ(events().back(), WindowSoundEvent::ended);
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
  }));
  stop(**run);
  const auto delivered = handler_->blocks().size();
  EXPECT_FALSE(cycles.play(*scripted_));
  release(*run);
  EXPECT_EQ(handler_->blocks().size(), delivered);
  EXPECT_EQ(events(), std::vector<WindowSoundEvent>{WindowSoundEvent::heard});
}

}  // namespace
}  // namespace quorvel
