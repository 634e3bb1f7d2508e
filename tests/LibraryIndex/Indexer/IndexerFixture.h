#pragma once
// An indexer over a fake store and queue, the in-memory settings and a manual folder watcher, all on
// one manual executor that the test drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "LibraryIndex/Doubles/FakeIndexerQueue.h"
#include "LibraryIndex/Doubles/FakeIndexerStore.h"
#include "LibraryIndex/Doubles/InMemoryIndexingSettings.h"
#include "LibraryIndex/Doubles/ManualFolderWatcher.h"
#include "LibraryIndex/LibraryIndexModule.h"
#include "LibraryIndex/Indexer/LibraryIndexer.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel::testing {

class IndexerFixture : public ::testing::Test {
 protected:
  std::shared_ptr<ManualExecutor> executor = std::make_shared<ManualExecutor>();
  std::shared_ptr<FakeIndexerStore> store = std::make_shared<FakeIndexerStore>();
  std::shared_ptr<FakeIndexerQueue> queue = std::make_shared<FakeIndexerQueue>();
  std::shared_ptr<InMemoryIndexingSettings> settings = std::make_shared<InMemoryIndexingSettings>();
  std::shared_ptr<ManualFolderWatcher> watcher = std::make_shared<ManualFolderWatcher>();
  std::shared_ptr<LibraryIndexer> indexer =
      LibraryIndexer::make(store, queue, settings, watcher, {executor, executor.get()});
  QuorvelCore::LogCapture log;

  // Lets the loops see their streams end, so that no task is left on the executor.
  void TearDown() override {
    indexer.reset();
    watcher.reset();
    queue.reset();
    settle();
  }

  void settle() { executor->runUntilIdle(); }

  template <class T>
  TaskHandle<T> begin(Task<T> task) {
    return spawn(*executor, std::move(task));
  }

  // Runs the task and everything it sets off until nothing is left to run; the task must have ended.
  template <class T>
  T finish(Task<T> task) {
    const TaskHandle<T> handle = begin(std::move(task));
    settle();
    EXPECT_TRUE(handle.isFinished()) << "the task waits for something that never comes";
    if constexpr (!std::is_void_v<T>) return *blockingWait(handle, std::chrono::nanoseconds(0));
  }

  // The store's index opened without a start-up of the indexer.
  void openStore() { ASSERT_TRUE(finish(store->openIndex()).has_value()); }

  std::vector<std::string> messages() const { return log.messages(LibraryIndexModule::logCategory); }

  // The calls of a fake that begin with `prefix`.
  static std::vector<std::string> callsOf(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> found;
    std::ranges::copy_if(calls, std::back_inserter(found),
                         [&](const std::string& call) { return call.starts_with(prefix); });
    return found;
  }

  static std::size_t count(const std::vector<std::string>& calls, const std::string& call) {
    return static_cast<std::size_t>(std::ranges::count(calls, call));
  }

  // The states given, the others absent.
  static ItemIndexing states(std::initializer_list<std::pair<UnderstandingJobKind, IndexingState>> given) {
    ItemIndexing made;
    for (const auto& [kind, state] : given) made[kind] = state;
    return made;
  }

  // An item of the kind, newer for a higher `minute`.
  static LibraryItem item(LibraryItemKind kind, int minute = 0, ItemIndexing indexing = {}) {
    LibraryItem made;
    made.id = Uuid::random();
    made.kind = kind;
    made.fileURL = "/Library/Pictures/item-" + made.id.text() + (kind == LibraryItemKind::recording ? ".mov" : ".png");
    made.createdAt = std::chrono::system_clock::time_point(std::chrono::minutes(minute));
    made.indexing = indexing;
    return made;
  }

  // Puts the item into the store and gives its id.
  Uuid stored(LibraryItem made) {
    const Uuid id = made.id;
    store->put(std::move(made));
    return id;
  }

  static std::string cancel(const Uuid& id) { return "cancelJobs " + id.text(); }
  static std::string enqueue(UnderstandingJobKind kind, const Uuid& id) {
    return "enqueue " + std::string(toString(kind)) + " " + id.text();
  }
};

}  // namespace quorvel::testing
