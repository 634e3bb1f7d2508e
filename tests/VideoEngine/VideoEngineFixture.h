/*
 * Lets a test drive the engine step by step on one thread. Calls to the engine go through run(),
 * which spawns a task and runs the executor until nothing is ready. What the engine publishes
 * travels through a listening coroutine into seen, which phases() and last() read. Settings such
 * as freeBytes are read through the fixture when the engine asks, while adjust takes effect at the
 * next makeEngine(). The doubles share one call order, and the engine must be dropped while the
 * executor can still run.
 */
#pragma once
// One recording engine on a manual executor, with scripted writers, back ends and movie hooks, a
// library and a journal folder on disk, a manual ticker clock and the snapshots it published.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "Library/SystemTrash.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Doubles/FaultInjectingFileSystemCalls.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "VideoEngine/Doubles/ScriptedWindowCaptureBackend.h"
#include "VideoEngine/Doubles/ScriptedSoundBackend.h"
#include "VideoEngine/Doubles/ScriptedVideoPlatform.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel::testing {

inline VideoSource windowSource() {
  VideoSource source;
  source.id = *Uuid::parse("0A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
  source.appName = "Notes";
  source.windowTitle = "Shopping list";
  source.widthPoints = 800;
  source.heightPoints = 600;
  source.pixelScale = 2;
  source.windowID = 42;
  return source;
}

// The size of an area replaces the full 1920 by 1080, so an area of 300 by 200 gives a source 300
// points wide and 200 high.
inline VideoSource displaySource(std::optional<CaptureRect> area = std::nullopt) {
  VideoSource source;
  source.id = *Uuid::parse("1A1B2C3D-4E5F-4A6B-8C7D-8E9FA0B1C2D3");
  source.widthPoints = area ? area->width : 1920;
  source.heightPoints = area ? area->height : 1080;
  source.display = VideoDisplayArea{1, area};
  return source;
}

inline VideoSoundApp soundApp() { return VideoSoundApp{"player", "Player", std::nullopt}; }

// The first value lies 10 past the cut: detection(12.5, true) holds 22.5, 12.5 and 12.5.
inline ProtectedContentMonitor::Detection detection(double keepUntil, bool hasRealPicture) {
  return ProtectedContentMonitor::Detection{keepUntil + 10, keepUntil, keepUntil, hasRealPicture, "uniform picture"};
}

class VideoEngineFixture : public ::testing::Test {
 protected:
  // This first engine is built while adjust is still empty, so a test that sets adjust has to call
  // makeEngine() again. The journals folder is not created here.
  void SetUp() override {
    std::filesystem::create_directories(library);
    makeEngine();
  }
  void TearDown() override { dropEngine(); }

  // A fresh engine over the same folders, as the next launch would build it.
  void makeEngine(bool finishesByCopy = false) {
    // The old engine goes first, so that two engines never work on the same folders and executor
    // at once.
    dropEngine();
    WindowVideoEngine::Environment environment(screen, movies.platform(finishesByCopy));
    environment.sound = sound;
    environment.library = sink;
    environment.trash = std::make_shared<SystemTrash>(folder / "Trash");
    // This closure and the next read the member at each call, so a test can change now or
    // freeBytes under a running engine.
    environment.now = [this] { return now; };
    environment.availableBytes = [this](const std::filesystem::path&) { return freeBytes; };
    // The clock counts in seconds as a double, so 1,500,000,000 nanoseconds become 1.5. The
    // captured pointer keeps the clock alive for as long as the closure.
    environment.sleep = [clock = clock](std::chrono::nanoseconds duration) {
      return clock->sleep(std::chrono::duration<double>(duration).count());
    };
    // A plain pointer that owns nothing: calls is declared before the engine and so is destroyed
    // after it.
    environment.calls = &calls;
    // Runs after the defaults are set, so it can replace any of them, and before the environment
    // is moved away.
    if (adjust) adjust(environment);
    engine = std::make_shared<WindowVideoEngine>(executor, journals, std::move(environment));
    // The stream is taken here, before the task is spawned. The closure holds the stream and the
    // list but neither the fixture nor the engine.
    auto collecting = [stream = engine->updates(), seen = seen]() mutable -> Task<void> {
      for (;;) {
        std::optional<VideoRecorderSnapshot> snapshot = co_await stream.next();
        if (!snapshot) co_return;
        seen->push_back(std::move(*snapshot));
      }
    };
    listener = spawn(executor, std::move(collecting));
    // Lets the listener take what a new engine publishes at once; the list is then cleared, so
    // that a test sees only what follows.
    executor.runUntilIdle();
    seen->clear();
  }
  // The engine's going cancels its ticker's sleep and ends its event stream; the executor runs what
  // that resumes, so that no task of the engine is left waiting on an executor that nobody runs again.
  void dropEngine() {
    if (listener) listener->cancel();
    listener.reset();
    engine.reset();
    executor.runUntilIdle();
  }

  // The returned handle may still be unfinished, for example when the task waits for the manual
  // clock; done() tells.
  template <class MakeTask>
  auto run(MakeTask makeTask) {
    auto handle = spawn(executor, std::move(makeTask));
    executor.runUntilIdle();
    return handle;
  }
  // A wait of zero only asks whether the task has finished and does not block.
  static bool done(const TaskHandle<void>& handle) { return blockingWait(handle, std::chrono::nanoseconds(0)); }

  VideoRecordingRequest request(VideoSource source = windowSource(),
                                VideoSoundSource sound = VideoSoundSource::windowApp()) const {
    VideoRecordingRequest made;
    made.source = std::move(source);
    made.format = VideoFormat{VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::p1080};
    made.sound = std::move(sound);
    made.libraryRoot = library;
    return made;
  }
  // Starts and lets the screen answer; the recording runs afterwards.
  TaskHandle<void> startRecording(VideoRecordingRequest asked) {
    return run([this, asked = std::move(asked)] { return engine->start(asked); });
  }
  TaskHandle<void> startRecording() { return startRecording(request()); }
  TaskHandle<void> stop() {
    return run([this] { return engine->stop(); });
  }
  std::vector<SavedVideo> recover() {
    auto handle = run([this] { return engine->recoverUnfinishedRecordings(); });
    std::optional<std::vector<SavedVideo>> saved = blockingWait(handle, std::chrono::nanoseconds(0));
    // An ASSERT cannot be used in a function that returns a value, so a recovery that still waits
    // is reported here and an empty list returned.
    EXPECT_TRUE(saved.has_value()) << "recovery still waits";
    return saved.value_or(std::vector<SavedVideo>{});
  }

  std::vector<VideoRecorderPhase> phases() const {
    std::vector<VideoRecorderPhase> result;
    for (const auto& snapshot : *seen) result.push_back(snapshot.phase);
    return result;
  }
  // At least one snapshot must have arrived since makeEngine(), as back() on an empty list is
  // undefined.
  const VideoRecorderSnapshot& last() const { return seen->back(); }
  std::filesystem::path videos() const { return library / VideoFiles::folderName; }
  std::vector<std::string> videoNames() const { return namesIn(videos()); }
  std::vector<std::string> journalNames() const { return namesIn(journals); }
  std::shared_ptr<ScriptedVideoWriter> writer() const { return movies.lastWriter(); }

  // Declared first because the two paths below are built from it, and members are initialised in
  // the order of their declaration.
  TemporaryFolder folder;
  std::filesystem::path library = folder / "Library";
  std::filesystem::path journals = folder / "Journals";
  std::chrono::system_clock::time_point now = std::chrono::sys_days(std::chrono::year(2026) / 3 / 4) +
                                              std::chrono::hours(9) + std::chrono::minutes(5) + std::chrono::seconds(7);
  // Setting this to 0 plays a full disk.
  std::optional<std::int64_t> freeBytes = std::int64_t{10'000'000'000};
  FaultInjectingFileSystemCalls calls;
  std::function<void(WindowVideoEngine::Environment&)> adjust;

  ManualExecutor executor;
  // Must stand before the three doubles below, which are constructed with it.
  std::shared_ptr<ScriptedCallOrder> order = std::make_shared<ScriptedCallOrder>();
  ScriptedVideoPlatform movies{order};
  std::shared_ptr<ScriptedWindowCaptureBackend> screen = std::make_shared<ScriptedWindowCaptureBackend>(order);
  std::shared_ptr<ScriptedSoundBackend> sound = std::make_shared<ScriptedSoundBackend>(order);
  std::shared_ptr<CollectingVideoLibrarySink> sink = std::make_shared<CollectingVideoLibrarySink>();
  std::shared_ptr<ManualCountdownClock> clock = std::make_shared<ManualCountdownClock>();
  std::shared_ptr<WindowVideoEngine> engine;
  std::shared_ptr<std::vector<VideoRecorderSnapshot>> seen = std::make_shared<std::vector<VideoRecorderSnapshot>>();
  std::optional<TaskHandle<void>> listener;
};

}  // namespace quorvel::testing
