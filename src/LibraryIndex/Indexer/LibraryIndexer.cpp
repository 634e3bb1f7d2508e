/*
 * Builds the indexer and runs its life as an actor: it opens the store, compares the folders, then
 * follows folder events and queue snapshots until it is stopped. The public operations here hop
 * onto the serial executor and run a private coroutine there. beginOpening spawns two tasks, the
 * opening and the rest of the start-up that waits for it, and keeps both handles so that all
 * callers share them. The start-up ends by spawning the two loops, which come back to the actor
 * for each element. Other work can run at every co_await, which decides the order of many steps
 * and the repeated checks of stopped_.
 */
#include "LibraryIndex/Indexer/LibraryIndexer.h"

#include <spdlog/logger.h>

#include <cassert>
#include <string>
#include <utility>

#include "LibraryIndex/LibraryIndexModule.h"
#include "LibraryIndex/Indexer/LiveIndexerQueue.h"
#include "LibraryIndex/Indexer/LiveIndexerStore.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"

namespace quorvel {

LibraryIndexer::Environment LibraryIndexer::Environment::standard() {
  return {std::make_shared<SerialExecutor>(std::string(executorLabel), Priority::utility),
          &globalExecutor(Priority::utility)};
}

std::shared_ptr<LibraryIndexer> LibraryIndexer::make(std::shared_ptr<IndexerStore> store,
                                                     std::shared_ptr<IndexerQueue> queue,
                                                     std::shared_ptr<IndexingSettings> settings,
                                                     std::shared_ptr<FolderWatching> watcher, Environment environment) {
  // The constructor is public only because make_shared must reach it; code outside the class
  // cannot name the private Passkey. Shared ownership is required, since the operations call
  // shared_from_this.
  return std::make_shared<LibraryIndexer>(Passkey(), std::move(store), std::move(queue), std::move(settings),
                                          std::move(watcher), std::move(environment));
}

std::shared_ptr<LibraryIndexer> LibraryIndexer::make(std::shared_ptr<LibraryStore> store,
                                                     std::shared_ptr<UnderstandingJobQueue> queue,
                                                     std::shared_ptr<IndexingSettings> settings,
                                                     std::shared_ptr<FolderWatching> watcher, Environment environment) {
  return make(std::make_shared<LiveIndexerStore>(std::move(store)),
              std::make_shared<LiveIndexerQueue>(std::move(queue)), std::move(settings), std::move(watcher),
              std::move(environment));
}

LibraryIndexer::LibraryIndexer(Passkey, std::shared_ptr<IndexerStore> store, std::shared_ptr<IndexerQueue> queue,
                               std::shared_ptr<IndexingSettings> settings, std::shared_ptr<FolderWatching> watcher,
                               Environment environment)
    : store_(std::move(store)),
      queue_(std::move(queue)),
      settings_(std::move(settings)),
      watcher_(std::move(watcher)),
      environment_(std::move(environment)) {
  assert(store_ && queue_ && settings_ && watcher_ && environment_.actor && environment_.loops);
}

// The public operations hop onto the actor's executor and keep the indexer alive until they end.

Task<void> LibraryIndexer::start() {
  const auto self = shared_from_this();
  co_await runOn(*environment_.actor, startOnActor());
}

Task<void> LibraryIndexer::opened() {
  const auto self = shared_from_this();
  co_await runOn(*environment_.actor, waitUntilOpened());
}

Task<void> LibraryIndexer::stop() {
  const auto self = shared_from_this();
  co_await runOn(*environment_.actor, stopOnActor());
}

Task<LibraryChanges> LibraryIndexer::refresh() {
  const auto self = shared_from_this();
  co_return co_await runOn(*environment_.actor, refreshOnActor());
}

Task<Expected<void, LibraryIndexError>> LibraryIndexer::openAgain() {
  const auto self = shared_from_this();
  co_return co_await runOn(*environment_.actor, openAgainOnActor());
}

Task<void> LibraryIndexer::indexMissing(bool includingFailed) {
  const auto self = shared_from_this();
  co_await runOn(*environment_.actor, indexMissingOnActor(includingFailed));
}

Task<void> LibraryIndexer::libraryMoved(LibraryFolders folders) {
  const auto self = shared_from_this();
  Task<void> move = libraryMovedOnActor(std::move(folders));
  co_await runOn(*environment_.actor, std::move(move));
}

Task<void> LibraryIndexer::speechAssetInstalled() {
  const auto self = shared_from_this();
  co_await runOn(*environment_.actor, speechAssetInstalledOnActor());
}

// Start-up and stop.

TaskHandle<void> LibraryIndexer::beginOpening() {
  // The handles are never reset, so a call after stop() gets the finished start-up too. Nothing
  // suspends between the two assignments, so on the serial executor opening_ is set whenever
  // startup_ is.
  if (startup_) return *startup_;
  opening_ = spawn(*environment_.actor, [self = shared_from_this()] { return self->openStore(); });
  startup_ = spawn(*environment_.actor,
                   [self = shared_from_this(), opening = *opening_] { return self->finishStartup(opening); });
  return *startup_;
}

Task<void> LibraryIndexer::waitUntilOpened() {
  beginOpening();
  const TaskHandle<void> opening = *opening_;
  co_await opening.value();
}

Task<void> LibraryIndexer::startOnActor() {
  const TaskHandle<void> startup = beginOpening();
  co_await startup.value();
}

Task<void> LibraryIndexer::openStore() {
  const Expected<void, LibraryIndexError> opened = co_await store_->openIndex();
  // A failed opening is only logged and the task still ends normally, so callers waiting for it go
  // on, and so does the start-up.
  if (!opened) LibraryIndexModule::logger()->error("the library did not open: {}", opened.error().reason());
}

Task<void> LibraryIndexer::finishStartup(TaskHandle<void> opening) {
  co_await opening.value();
  const Expected<LibraryChanges, LibraryIndexError> changes = co_await store_->reconcile();
  // A failed comparison does not end the start-up: the queue is still started and the folders are
  // still watched.
  if (changes) {
    Task<void> tell = tellChanges(*changes);
    co_await std::move(tell);
  } else {
    LibraryIndexModule::logger()->error("the folders were not compared: {}", changes.error().reason());
  }
  // When the comparison found no changes, nothing here has called the queue yet. snapshot()
  // answers at once without waiting for the queue's start-up, so that has to be awaited first.
  co_await queue_->start();
  Task<void> listenToCurrent = listen(queue_->snapshot().jobs);
  co_await std::move(listenToCurrent);
  co_await indexMissingOnActor(false);
  co_await watchFolders(true);
  // stop() may have run during one of the waits above. A loop spawned now would then have no one
  // left to cancel it.
  if (stopped_) co_return;
  listening_ = spawn(*environment_.loops, [indexer = weak_from_this(), snapshots = queue_->updates()]() mutable {
    return followSnapshots(std::move(indexer), std::move(snapshots));
  });
}

Task<void> LibraryIndexer::stopOnActor() {
  // Set before the first co_await, so that a start-up which resumes while the queue is finishing
  // sees it and starts no loop.
  stopped_ = true;
  if (watching_) watching_->cancel();
  watching_.reset();
  co_await queue_->finishForTermination();
  // Cancelled after the queue has finished, so that the loop can still take in snapshots made
  // until then.
  if (listening_) listening_->cancel();
  listening_.reset();
}

// Following the folders.

Task<void> LibraryIndexer::watchFolders(bool forStartup) {
  const LibraryFolders folders = co_await store_->folders();
  // stop() may have run while the folders were read, and it would have found no watch to cancel.
  if (forStartup && stopped_) co_return;
  // Cancelled only now, so that a watch begun while the folders were read is replaced too.
  if (watching_) watching_->cancel();
  // No suspension lies between the cancel and this assignment. If two calls overlap, the first to
  // resume spawns its watch, and the second cancels that one and spawns its own, so one watch
  // remains.
  watching_ = spawn(
      *environment_.loops,
      [indexer = weak_from_this(), changes = watcher_->changes({folders.pictures(), folders.movies()})]() mutable {
        return followFolders(std::move(indexer), std::move(changes));
      });
}

Task<void> LibraryIndexer::followFolders(std::weak_ptr<LibraryIndexer> indexer, FolderChanges changes) {
  while (co_await changes.next()) {
    // The strong reference lasts for one refresh, so a loop waiting for the next element does not
    // keep the indexer alive. Events that arrive during the refresh reach the loop as one further
    // element.
    if (const std::shared_ptr<LibraryIndexer> self = indexer.lock()) co_await self->refresh();
  }
}

Task<void> LibraryIndexer::followSnapshots(std::weak_ptr<LibraryIndexer> indexer,
                                           AsyncStream<UnderstandingQueueSnapshot> snapshots) {
  while (std::optional<UnderstandingQueueSnapshot> snapshot = co_await snapshots.next()) {
    if (const std::shared_ptr<LibraryIndexer> self = indexer.lock()) {
      Task<void> listen = self->listen(std::move(snapshot->jobs));
      // listen touches the actor's state, so it must run on its executor. Awaiting it before the
      // next element is read keeps the snapshots in order.
      co_await runOn(*self->environment_.actor, std::move(listen));
    }
  }
}

Task<LibraryChanges> LibraryIndexer::refreshOnActor() {
  Expected<LibraryChanges, LibraryIndexError> changes = co_await store_->reconcile();
  if (!changes) {
    LibraryIndexModule::logger()->error("the folders were not compared: {}", changes.error().reason());
    // The caller cannot tell this empty result from a comparison that found nothing; only the log
    // shows the failure.
    co_return LibraryChanges{};
  }
  // tellChanges takes the batch by value, so this copy leaves *changes whole for the return below.
  Task<void> tell = tellChanges(*changes);
  co_await std::move(tell);
  co_return std::move(*changes);
}

Task<Expected<void, LibraryIndexError>> LibraryIndexer::openAgainOnActor() {
  const TaskHandle<void> startup = beginOpening();
  // Waits for the whole start-up, not just the opening, so that this second pass does not overlap
  // the first one.
  co_await startup.value();
  const Expected<void, LibraryIndexError> opened = co_await store_->openIndex();
  if (!opened) co_return unexpected(opened.error());
  const Expected<LibraryChanges, LibraryIndexError> changes = co_await store_->reconcile();
  if (!changes) co_return unexpected(changes.error());
  Task<void> tell = tellChanges(*changes);
  co_await std::move(tell);
  // tellChanges follows only items the comparison reported. This pass also reaches unchanged items
  // that still lack a reading.
  co_await indexMissingOnActor(false);
  co_return Expected<void, LibraryIndexError>{};
}

Task<void> LibraryIndexer::libraryMovedOnActor(LibraryFolders folders) {
  Task<Expected<LibraryChanges, LibraryIndexError>> change = store_->changeFolders(std::move(folders));
  const Expected<LibraryChanges, LibraryIndexError> changed = co_await std::move(change);
  // On failure the watch is left as it was, and no item is followed.
  if (!changed) {
    LibraryIndexModule::logger()->error("the moved library did not open: {}", changed.error().reason());
    co_return;
  }
  // Counted as a batch although tellChanges is not called. An indexMissing pass under way may hold
  // items read before the move; with the count raised, say from 4 to 5, followChange reads them
  // again.
  ++changesTold_;
  const Expected<std::vector<LibraryItem>, LibraryIndexError> items = co_await store_->itemsToRead(false);
  if (items) {
    for (const LibraryItem& item : *items) {
      // Following an item as moved cancels its jobs before its readings are queued again with the
      // file path the store now gives.
      Task<void> follow = followChange(ItemChange::moved, item.id, std::nullopt, false);
      co_await inTurn(item.id, std::move(follow));
    }
  }
  // If the start-up has not begun, no watch is needed yet: it will ask the store for the folders
  // itself.
  if (startup_) co_await watchFolders(false);
}

}  // namespace quorvel
