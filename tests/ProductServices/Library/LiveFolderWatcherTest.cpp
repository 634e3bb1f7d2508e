#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "ProductServices/Library/LiveFolderWatcher.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TemporaryFolder;
using testing::writeFile;

// Waits for the stream's next element on a thread of its own; false when the stream ended.
bool nextElement(SerialExecutor& executor, FolderChanges& changes) {
  const TaskHandle<bool> handle = spawn(executor, [&changes]() -> Task<bool> {
    const std::optional<std::monostate> element = co_await changes.next();
    co_return element.has_value();
  });
  return blockingWait(handle, 10s).value_or(false);
}

int inotifyInstances() {
  int count = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (fs::read_symlink(entry.path(), error).string() == "anon_inode:inotify") ++count;
  }
  return count;
}

TEST(LiveFolderWatcherTest, AFileDroppedIntoALibraryFolderWakesTheConsumer) {
  const TemporaryFolder temporary;
  fs::create_directory(temporary / "Pictures");
  SerialExecutor executor("watcher test");
  LiveFolderWatcher watcher;
  FolderChanges changes = watcher.changes({temporary / "Pictures", temporary / "Movies"});
  writeFile(temporary / "Pictures" / "a.png", "x");
  EXPECT_TRUE(nextElement(executor, changes));
  fs::create_directory(temporary / "Movies");
  writeFile(temporary / "Movies" / "a.mov", "x");
  EXPECT_TRUE(nextElement(executor, changes)) << "a folder that appeared late";
}

TEST(LiveFolderWatcherTest, ManyChangesTheConsumerHasNotReadAreOneWakeUp) {
  const TemporaryFolder temporary;
  SerialExecutor executor("watcher test");
  std::optional<LiveFolderWatcher> watcher(std::in_place, 20ms);
  FolderChanges changes = watcher->changes({temporary.path()});
  for (int index = 0; index < 1000; ++index) writeFile(temporary / (std::to_string(index) + ".png"), "x");
  // Well past the pacing every change has been told, and the consumer has read none.
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(nextElement(executor, changes));
  watcher.reset();
  EXPECT_FALSE(nextElement(executor, changes)) << "nothing more was pending when the stream finished";
}

TEST(LiveFolderWatcherTest, ClosesItsInotifyInstanceWhenTheConsumerGoes) {
  const TemporaryFolder temporary;
  const int before = inotifyInstances();
  LiveFolderWatcher watcher;
  std::optional<FolderChanges> changes = watcher.changes({temporary.path()});
  EXPECT_EQ(inotifyInstances(), before + 1);
  changes.reset();
  // The watch thread ends on its own; wait for it with a bound instead of a fixed time.
  for (int attempt = 0; attempt < 1000 && inotifyInstances() != before; ++attempt) std::this_thread::sleep_for(10ms);
  EXPECT_EQ(inotifyInstances(), before);
}

TEST(LiveFolderWatcherTest, TheWatchersEndFinishesTheStreamsLeft) {
  const TemporaryFolder temporary;
  SerialExecutor executor("watcher test");
  std::optional<LiveFolderWatcher> watcher(std::in_place);
  FolderChanges changes = watcher->changes({temporary.path()});
  watcher.reset();
  EXPECT_FALSE(nextElement(executor, changes));
}

}  // namespace
}  // namespace quorvel
