#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ProductServices/Library/LiveFolderWatcher.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "Support/Eventually.h"
#include "Support/OpenDescriptors.h"
#include "Waits.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::TemporaryFolder;
using testing::writeFile;

// Waits for the stream's next element on a thread of its own; false when the stream ended.
bool nextElement(SerialExecutor& executor, FolderChanges& changes) {
  return testing::nextOf(executor, changes, "the wait for a change").has_value();
}

std::vector<int> inotifyInstances() { return testing::descriptorsOpenOn("anon_inode:inotify"); }

// The bytes of events the process's inotify instances hold that their readers have not read yet.
int unreadInotifyBytes() {
  int unread = 0;
  for (const int descriptor : inotifyInstances()) {
    int bytes = 0;
    if (ioctl(descriptor, FIONREAD, &bytes) == 0) unread += bytes;
  }
  return unread;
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
  // Once the watch thread has read every change it has told them, the first at once and the rest as
  // the pacing gathered them, and the consumer has read none; its end then finishes the stream.
  ASSERT_TRUE(testing::eventually([] { return unreadInotifyBytes() == 0; })) << "the changes were never read: it hung";
  watcher.reset();
  EXPECT_TRUE(nextElement(executor, changes));
  EXPECT_FALSE(nextElement(executor, changes)) << "nothing more was pending when the stream finished";
}

TEST(LiveFolderWatcherTest, ClosesItsInotifyInstanceWhenTheConsumerGoes) {
  const TemporaryFolder temporary;
  const std::size_t before = inotifyInstances().size();
  LiveFolderWatcher watcher;
  std::optional<FolderChanges> changes = watcher.changes({temporary.path()});
  EXPECT_EQ(inotifyInstances().size(), before + 1);
  changes.reset();
  // The watch thread ends on its own.
  EXPECT_TRUE(testing::eventually([&] { return inotifyInstances().size() == before; }))
      << "the inotify instance stayed open: it hung";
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
