/*
 * Tests which paths concern the library's folders and how a watcher driven by hand notifies its
 * listeners. The filter is checked on plain path strings. For the watcher, each Listener spawns a
 * coroutine on a manual executor that counts stream elements until the stream ends. Reading goes
 * on only while a test runs the executor, so the test decides whether notifications wait and merge
 * or arrive one by one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "LibraryIndex/Doubles/ManualFolderWatcher.h"
#include "LibraryIndex/Indexer/FolderEventFilter.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

TEST(FolderEventFilterTest, AcceptsTheFolderAndWhatLiesBelowItOutsideHiddenEntries) {
  struct Case {
    std::vector<std::string> folders;
    std::string path;
    bool concerns;
  };
  // Hidden names count only below a folder, so /L/.cache/Pictures may itself lie under one. With
  // /L and /L/.lib both listed, /L/.lib/a.png still fails, being hidden as seen from /L. A listed
  // folder may end in one slash but not two, while the event's path may end in two.
  const Case cases[] = {
      {{"/L/Pictures/"}, "/L/Pictures", true},
      {{"/L/Pictures/"}, "/L/Pictures/", true},
      {{"/L/Pictures/"}, "/L/Pictures/a.png", true},
      {{"/L/Pictures/"}, "/L/Pictures/b/c.png", true},
      {{"/L/Pictures"}, "/L/Pictures//", true},
      {{"/L/Pictures"}, "/L/Pictures2/a.png", false},
      {{"/L/Pictures"}, "/L/Pictures/.hidden/a.png", false},
      {{"/L/Pictures"}, "/L/Pictures/b/.part", false},
      {{"/L/Pictures"}, "/L/Pictures/../x", false},
      {{"/L/Pictures"}, "/l/pictures/a.png", false},
      {{"/L/.cache/Pictures"}, "/L/.cache/Pictures/a.png", true},
      {{"/L", "/L/.lib"}, "/L/.lib/a.png", false},
      {{"/M", "/L/Pictures/"}, "/L/Pictures/a.png", true},
      {{"/L/Pictures//"}, "/L/Pictures/a.png", false},
      {{}, "/L/Pictures/a.png", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FolderEventFilter::concernsLibrary(c.path, c.folders), c.concerns)
        << c.path << " under " << (c.folders.empty() ? std::string("no folder") : c.folders.front());
  }
}

// Reads a stream to its end, counting its elements.
class Listener {
 public:
  // The lambda is mutable so that it can move the stream on into count. The counter is shared
  // because the coroutine and the listener both hold it.
  Listener(ManualExecutor& executor, FolderChanges stream)
      : handle_(spawn(executor, [stream = std::move(stream), received = received_]() mutable {
          return count(std::move(stream), received);
        })) {}

  int received() const { return *received_; }
  bool ended() const { return handle_.isFinished(); }
  void cancel() { handle_.cancel(); }

 private:
  // Parameters are taken by value so that they live in the coroutine's own frame while it is
  // suspended. An empty element means that the stream has ended.
  static Task<void> count(FolderChanges stream, std::shared_ptr<int> received) {
    while (const std::optional<std::monostate> element = co_await stream.next()) ++*received;
  }

  // Before the handle, which the constructor makes with it.
  std::shared_ptr<int> received_ = std::make_shared<int>(0);
  TaskHandle<void> handle_;
};

const std::vector<fs::path> libraryFolders = {"/L/Pictures", "/L/Movies"};

class ManualFolderWatcherTest : public ::testing::Test {
 protected:
  // Going away, the watcher ends the streams still open; their readers end on the executor before it goes.
  void TearDown() override {
    watcher.reset();
    executor.runUntilIdle();
  }

  ManualExecutor executor;
  std::unique_ptr<ManualFolderWatcher> watcher = std::make_unique<ManualFolderWatcher>();
};

TEST_F(ManualFolderWatcherTest, NotifiesEveryLiveStreamMergingBatchesThatWait) {
  watcher->notify();
  EXPECT_EQ(watcher->listenerCount(), 0U);

  // Neither listener has begun to read: both batches wait in its stream.
  Listener first(executor, watcher->changes(libraryFolders));
  // The folder list does not limit delivery here: notify names no folder and reaches this stream
  // too.
  Listener second(executor, watcher->changes({"/elsewhere"}));
  EXPECT_EQ(watcher->listenerCount(), 2U);
  watcher->notify();
  watcher->notify();
  executor.runUntilIdle();
  EXPECT_EQ(first.received(), 1);
  EXPECT_EQ(second.received(), 1);

  watcher->notify();
  executor.runUntilIdle();
  EXPECT_EQ(first.received(), 2);
  EXPECT_EQ(second.received(), 2);
}

TEST_F(ManualFolderWatcherTest, ForgetsAStreamWhoseReaderStopsAndKeepsEveryFolderListAskedFor) {
  Listener staying(executor, watcher->changes(libraryFolders));
  Listener leaving(executor, watcher->changes(libraryFolders));
  { const FolderChanges dropped = watcher->changes({"/dropped"}); }
  executor.runUntilIdle();
  EXPECT_EQ(watcher->listenerCount(), 2U);

  // After the cancel the executor has to run once more for the reader to finish and its stream to
  // be forgotten.
  leaving.cancel();
  executor.runUntilIdle();
  EXPECT_TRUE(leaving.ended());
  EXPECT_EQ(watcher->listenerCount(), 1U);

  watcher->notify();
  executor.runUntilIdle();
  EXPECT_EQ(staying.received(), 1);
  EXPECT_EQ(leaving.received(), 0);
  // The record keeps one list for each request, in order, even for the stream dropped unread.
  EXPECT_EQ(watcher->watchedFolders(),
            (std::vector<std::vector<fs::path>>{libraryFolders, libraryFolders, {"/dropped"}}));
}

TEST_F(ManualFolderWatcherTest, AStreamOutlivingItsWatcherEndsWithoutReachingIt) {
  Listener listener(executor, watcher->changes(libraryFolders));
  executor.runUntilIdle();
  // This notification is still unread when the watcher goes, and must be delivered before the
  // stream ends.
  watcher->notify();
  watcher.reset();
  executor.runUntilIdle();
  EXPECT_EQ(listener.received(), 1);
  EXPECT_TRUE(listener.ended());
}

}  // namespace
}  // namespace quorvel
