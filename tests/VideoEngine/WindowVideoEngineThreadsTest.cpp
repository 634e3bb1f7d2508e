/*
 * Takes one scripted recording from start to saved video while the engine's queue, the writer's
 * sample queue and tasks on the global executor overlap. The start has to finish before the writer
 * double can be fetched, and the writer's events are queued before the stop is asked for. The
 * closing checks read the snapshot, the sink and the journals folder after the stop has been
 * waited for.
 */
#include <gtest/gtest.h>

#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "Support/TaskEnd.h"
#include "VideoEngine/Doubles/ScriptedVideoPlatform.h"
#include "VideoEngine/Doubles/ScriptedWindowCaptureBackend.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel::testing {
namespace {

// The engine on its own thread, fed from the writer's queue and the ticker while callers on other
// threads start, subscribe and stop.
TEST(WindowVideoEngineThreadsTest, ARecordingRunsAndIsSavedAcrossThreads) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder / "Library");
  const auto order = std::make_shared<ScriptedCallOrder>();
  ScriptedVideoPlatform movies(order);
  const auto sink = std::make_shared<CollectingVideoLibrarySink>();
  WindowVideoEngine::Environment environment(std::make_shared<ScriptedWindowCaptureBackend>(order), movies.platform());
  environment.library = sink;
  // A short interval makes it likely that ticks fall between the writer's events.
  environment.tickInterval = std::chrono::milliseconds(1);
  SerialExecutor engineQueue("test.video.engine");
  const auto engine = std::make_shared<WindowVideoEngine>(engineQueue, folder / "Journals", std::move(environment));

  // Never read: the engine keeps publishing into its bounded buffer.
  auto silentSubscriber = engine->updates();
  VideoRecordingRequest request;
  request.source.widthPoints = 640;
  request.source.heightPoints = 480;
  request.libraryRoot = folder / "Library";
  endedWith(spawn(globalExecutor(), [&] { return engine->start(request); }), "the start");
  const auto writer = movies.lastWriter();
  ASSERT_NE(writer, nullptr);
  // Odd steps raise the blank-picture notice and even ones clear it, so step 20 ends with no
  // notice and 2.0 recorded seconds. The queued task takes writer and step by value because it may
  // run after its iteration has ended.
  for (int step = 1; step <= 20; ++step) {
    writer->setStatistics(VideoWriterStatistics{.recordedSeconds = step / 10.0});
    writer->sampleQueue().async([writer, step] {
      writer->send(
          VideoWriterEvent::noticeChanged(step % 2 ? std::optional(VideoRecorderNotice::pictureBlank) : std::nullopt));
    });
  }
  // Subscribing before the stop matters: the stop still has changes to publish, so this reader has
  // something to receive below.
  auto later = engine->updates();
  endedWith(spawn(globalExecutor(), [&] { return engine->stop(); }), "the stop");

  const auto last = endedWith(spawn(globalExecutor(), [&] { return engine->currentSnapshot(); }), "the snapshot");
  EXPECT_EQ(last.phase, VideoRecorderPhase::idle);
  EXPECT_EQ(last.problem, std::nullopt);
  EXPECT_EQ(sink->videos().size(), 1u);
  EXPECT_TRUE(VideoFiles::journals(folder / "Journals").empty());
  const auto first = endedWith(
      spawn(globalExecutor(), [&]() -> Task<std::optional<VideoRecorderSnapshot>> { co_return co_await later.next(); }),
      "the update");
  EXPECT_TRUE(first) << "the subscriber that came later heard nothing";
}

}  // namespace
}  // namespace quorvel::testing
