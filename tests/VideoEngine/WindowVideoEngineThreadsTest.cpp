#include <gtest/gtest.h>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "VideoEngine/Doubles/ScriptedCaptureBackend.h"
#include "VideoEngine/Doubles/ScriptedVideoPlatform.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/WindowVideoEngine.h"

namespace quorvel::testing {
namespace {

constexpr std::chrono::seconds threadsTestPatience(20);

template <class MakeTask>
auto onPool(MakeTask makeTask) {
  return blockingWait(spawn(globalExecutor(), std::move(makeTask)), threadsTestPatience);
}

// The engine on its own thread, fed from the writer's queue and the ticker while callers on other
// threads start, subscribe and stop.
TEST(WindowVideoEngineThreadsTest, ARecordingRunsAndIsSavedAcrossThreads) {
  TemporaryFolder folder;
  std::filesystem::create_directories(folder / "Library");
  const auto order = std::make_shared<ScriptedCallOrder>();
  ScriptedVideoPlatform movies(order);
  const auto sink = std::make_shared<CollectingVideoLibrarySink>();
  WindowVideoEngine::Environment environment(std::make_shared<ScriptedCaptureBackend>(order), movies.platform());
  environment.library = sink;
  environment.tickInterval = std::chrono::milliseconds(1);
  SerialExecutor engineQueue("test.video.engine");
  const auto engine = std::make_shared<WindowVideoEngine>(engineQueue, folder / "Journals", std::move(environment));

  auto updates = engine->updates();
  VideoRecordingRequest request;
  request.source.widthPoints = 640;
  request.source.heightPoints = 480;
  request.libraryRoot = folder / "Library";
  ASSERT_TRUE(onPool([&] { return engine->start(request); }));
  const auto writer = movies.lastWriter();
  ASSERT_NE(writer, nullptr);
  for (int step = 1; step <= 20; ++step) {
    writer->setStatistics(VideoWriterStatistics{.recordedSeconds = step / 10.0});
    writer->sampleQueue().async([writer, step] {
      writer->send(
          VideoWriterEvent::noticeChanged(step % 2 ? std::optional(VideoRecorderNotice::pictureBlank) : std::nullopt));
    });
  }
  auto later = engine->updates();
  ASSERT_TRUE(onPool([&] { return engine->stop(); }));

  const auto last = onPool([&] { return engine->currentSnapshot(); });
  ASSERT_TRUE(last);
  EXPECT_EQ(last->phase, VideoRecorderPhase::idle);
  EXPECT_EQ(last->problem, std::nullopt);
  EXPECT_EQ(sink->videos().size(), 1u);
  EXPECT_TRUE(VideoFiles::journals(folder / "Journals").empty());
  const auto first = onPool([&]() -> Task<std::optional<VideoRecorderSnapshot>> { co_return co_await later.next(); });
  ASSERT_TRUE(first && *first);
}

}  // namespace
}  // namespace quorvel::testing
