// A recording whose process is killed part way is saved by the next engine's recovery, with its
// picture, its sound and its microphone up to the last whole fragment.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "MovieFacts.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Recording/Doubles/CollectingVideoLibrarySink.h"
#include "Support/TaskEnd.h"
#include "SyntheticCaptureBackend.h"
#include "VideoCapture/LiveVideoPlatform.h"
#include "VideoCapture/PlayableDuration.h"
#include "VideoEngine/VideoFiles.h"
#include "VideoEngine/WindowVideoEngine.h"

extern char** environ;

namespace quorvel {
namespace {

using ::quorvel::testing::endedWith;

constexpr const char* killedRecordingFolder = "QUORVEL_KILLED_RECORDING_FOLDER";
// The engine's fragments last two seconds: once the third fragment's picture is in the file, the two
// before it are whole.
constexpr double playableBeforeTheKill = 6.0;

std::shared_ptr<WindowVideoEngine> killedRecordingEngine(SerialExecutor& queue, const std::filesystem::path& folder,
                                                         std::shared_ptr<WindowCaptureBackend> backend,
                                                         std::shared_ptr<VideoLibrarySink> library) {
  WindowVideoEngine::Environment environment(std::move(backend), liveVideoPlatform());
  environment.library = std::move(library);
  environment.trash = nullptr;
  environment.availableBytes = [](const std::filesystem::path&) { return std::optional<std::int64_t>(); };
  return std::make_shared<WindowVideoEngine>(queue, folder / "Journals", std::move(environment));
}

// Runs only as the child that the test below starts: records until it is killed.
TEST(KilledRecordingTest, ChildRecordsUntilKilled) {
  const char* folderText = std::getenv(killedRecordingFolder);
  if (folderText == nullptr) GTEST_SKIP() << "the child of KilledRecordingTest";
  const std::filesystem::path folder(folderText);
  auto backend = std::make_shared<::quorvel::testing::SyntheticCaptureBackend>();
  SerialExecutor queue("test.video.engine");
  const auto engine = killedRecordingEngine(queue, folder, backend, std::make_shared<CollectingVideoLibrarySink>());
  VideoRecordingRequest request;
  request.source.widthPoints = 320;
  request.source.heightPoints = 240;
  request.source.display = VideoDisplayArea{1, std::nullopt};
  request.format = {VideoCodec::h264, VideoFrameRate::fps30, VideoResolution::native};
  request.sound = VideoSoundSource::system();
  request.microphone = VideoMicrophone::systemDefault();
  request.libraryRoot = folder / "Library";
  endedWith(spawn(globalExecutor(), [&] { return engine->start(request); }), "the start");
  // Records until the parent kills this process, however long the machine takes to write six seconds.
  endedWith(spawn(globalExecutor(), [&] { return engine->untilIdle(); }), "the recording");
  FAIL() << "the recording ended before it was killed";
}

TEST(KilledRecordingTest, AKilledRecordingIsRecoveredWithItsVideoSoundAndMicrophone) {
  ::quorvel::testing::TemporaryFolder folder;
  std::filesystem::create_directories(folder / "Library");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string filter = "--gtest_filter=KilledRecordingTest.ChildRecordsUntilKilled";
  const std::string variable = std::string(killedRecordingFolder) + "=" + folder.path().string();
  std::vector<std::string> environment{variable};
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  std::vector<char*> environmentPointers;
  for (auto& entry : environment) environmentPointers.push_back(entry.data());
  environmentPointers.push_back(nullptr);
  std::string program = "/proc/self/exe";
  char* arguments[] = {program.data(), const_cast<char*>(filter.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, "/proc/self/exe", &actions, nullptr, arguments, environmentPointers.data()), 0);
  posix_spawn_file_actions_destroy(&actions);

  // Killed once its movie holds enough, however slowly the machine writes it; a child that ends by
  // itself first has failed to record.
  int status = 0;
  double playable = 0;
  while (::waitpid(child, &status, WNOHANG) != child) {
    for (const VideoJournal& journal : VideoFiles::journals(folder / "Journals")) {
      playable = std::max(playable, playableDuration(journal.temporaryPath).value_or(0));
    }
    if (playable >= playableBeforeTheKill) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GE(playable, playableBeforeTheKill) << "the child stopped recording by itself";
  ASSERT_TRUE(WIFSIGNALED(status));

  SerialExecutor queue("test.video.engine");
  const auto library = std::make_shared<CollectingVideoLibrarySink>();
  const auto engine = killedRecordingEngine(queue, folder.path(), nullptr, library);
  const auto saved =
      endedWith(spawn(globalExecutor(), [&] { return engine->recoverUnfinishedRecordings(); }), "the recovery");
  ASSERT_EQ(saved.size(), 1u);
  const SavedVideo& video = saved.front();
  EXPECT_TRUE(video.wasRecovered);
  EXPECT_TRUE(video.recordedMicrophone);
  // Fragments of two seconds: at least the two whole ones before the kill are there.
  EXPECT_GE(video.duration, 4.0);

  const auto tracks = ::quorvel::testing::movieFacts(video.fileURL);
  ASSERT_TRUE(tracks);
  ASSERT_EQ(tracks->size(), 3u);
  EXPECT_EQ((*tracks)[0].kind, "video");
  EXPECT_EQ((*tracks)[1].codec, "aac");
  EXPECT_EQ((*tracks)[2].name, "Microphone");
  for (const auto& track : *tracks) EXPECT_GE(track.end, 4.0) << track.kind;
}

}  // namespace
}  // namespace quorvel
