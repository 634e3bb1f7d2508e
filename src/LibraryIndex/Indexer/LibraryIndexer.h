#pragma once
// Keeps the library store in step with the library folders and with every capture handed in, orders
// the work on each item, asks the understanding queue for the readings each item still lacks, and
// writes back the reading states that the queue can only report (failed, language not supported,
// speech model not installed). It owns no item data: items live in the store, jobs in the queue.
//
// An actor: its state is touched only on its own executor, and it is reentrant at every co_await (a
// store or queue call, a wait for a task or for an item's turn), so state is read again after each.
// Work on one item is ordered by the item's turn (ItemTurns); work on different items interleaves.
//
// Start-up (shared by every caller: `start`, `openAgain` and the hand-ins) opens the store, compares
// the folders, starts the queue, takes in its current jobs, queues the missing readings, then follows
// the folder watcher and the queue's snapshots. Both loops run off the actor, hold it weakly and
// finish one element before they read the next. A hand-in waits only for the store's opening.
//
//   auto indexer = LibraryIndexer::make(store, queue, settings, watcher);
//   co_await indexer->start();
//   co_await indexer->shotSaved(shot);
//   co_await indexer->stop();
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "LibraryIndex/Items/CaptureFiling.h"
#include "LibraryIndex/Indexer/FolderWatching.h"
#include "LibraryIndex/Indexer/IndexerQueue.h"
#include "LibraryIndex/Indexer/IndexerStore.h"
#include "LibraryIndex/Indexer/IndexingSettings.h"
#include "LibraryIndex/Store/ItemTurns.h"
#include "LibraryIndex/Store/LibraryIngesting.h"
#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Understanding/Jobs/UnderstandingQueueSnapshot.h"

namespace quorvel {

class LibraryStore;
class UnderstandingJobQueue;

class LibraryIndexer final : public LibraryIngesting, public std::enable_shared_from_this<LibraryIndexer> {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  static constexpr std::string_view executorLabel = "LibraryIndex.indexer";

  // Where the indexer and its loops run.
  struct Environment {
    // The actor's executor: serial. The indexer keeps it alive.
    std::shared_ptr<Executor> actor;
    // Runs the folder-watch and snapshot loops; must outlive them.
    Executor* loops = nullptr;

    // A serial executor of its own; the utility pool for the loops.
    static Environment standard();
  };

  // Starts nothing.
  static std::shared_ptr<LibraryIndexer> make(std::shared_ptr<IndexerStore> store, std::shared_ptr<IndexerQueue> queue,
                                              std::shared_ptr<IndexingSettings> settings,
                                              std::shared_ptr<FolderWatching> watcher,
                                              Environment environment = Environment::standard());
  // Over the application's store and queue.
  static std::shared_ptr<LibraryIndexer> make(std::shared_ptr<LibraryStore> store,
                                              std::shared_ptr<UnderstandingJobQueue> queue,
                                              std::shared_ptr<IndexingSettings> settings,
                                              std::shared_ptr<FolderWatching> watcher,
                                              Environment environment = Environment::standard());
  LibraryIndexer(Passkey, std::shared_ptr<IndexerStore> store, std::shared_ptr<IndexerQueue> queue,
                 std::shared_ptr<IndexingSettings> settings, std::shared_ptr<FolderWatching> watcher,
                 Environment environment);
  LibraryIndexer(const LibraryIndexer&) = delete;
  LibraryIndexer& operator=(const LibraryIndexer&) = delete;

  // Begins the start-up unless it has begun, and waits until all of it has finished. Later calls,
  // after `stop()` too, wait for the same start-up and start nothing again.
  Task<void> start();
  // Begins the start-up unless it has begun, and waits only until the store's index is open: the
  // comparison with the folders, long in a large library, may still be under way.
  Task<void> opened();
  // Ends the folder watch, finishes the queue for termination and ends the snapshot loop. A start-up
  // still under way starts neither loop afterwards. Operations under way go on.
  Task<void> stop();
  // Compares the folders with the index once and acts on the changes; no changes after a failure.
  Task<LibraryChanges> refresh();
  // After the start-up: opens the index again, compares the folders, acts on the changes and queues
  // the missing readings. Fails with the error of the opening or the comparison, doing nothing more.
  Task<Expected<void, LibraryIndexError>> openAgain();
  // Queues the missing readings of every item that lacks one; failed readings too when asked.
  Task<void> indexMissing(bool includingFailed);
  // Moves the store to the folders, follows every item with missing readings as moved, and watches
  // the new folders when the start-up has ever begun.
  Task<void> libraryMoved(LibraryFolders folders);
  // Makes pending again the transcripts that waited for the speech model, and has the queue retry them.
  Task<void> speechAssetInstalled();

  // Capture hand-ins: each waits for the store's opening (beginning the start-up if need be), files the
  // capture and queues its readings. Failures are logged, never reported.
  Task<void> shotSaved(SavedShotFile shot) override;
  Task<void> recordingStarted(StartedRecording recording) override;
  Task<void> recordingSaved(SavedRecordingFile recording) override;
  Task<void> fileSaved(std::filesystem::path fileURL) override;
  Task<void> seriesSaved(SavedSeriesFolder series) override;

  // For tests, read on the actor's executor: how many batches of changes were acted on, and whether an
  // item's turn is held or awaited.
  std::int64_t changesTold() const { return changesTold_; }
  bool isBusy(const Uuid& item) const { return turns_.isBusy(item); }

 private:
  // One reading of one item.
  struct Reading {
    Uuid item;
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    auto operator<=>(const Reading&) const = default;
  };

  using Ingested = IndexerStore::Ingested;

  // What happened to an item that is followed.
  enum class ItemChange { moved, updated, added };

  // An item as read from the store, with the count of batches told at that moment.
  struct KnownItem {
    LibraryItem item;
    std::int64_t told = 0;
  };

  // All on the actor's executor.
  TaskHandle<void> beginOpening();
  Task<void> waitUntilOpened();
  Task<void> startOnActor();
  Task<void> stopOnActor();
  Task<LibraryChanges> refreshOnActor();
  Task<Expected<void, LibraryIndexError>> openAgainOnActor();
  Task<void> indexMissingOnActor(bool includingFailed);
  Task<void> libraryMovedOnActor(LibraryFolders folders);
  Task<void> speechAssetInstalledOnActor();
  Task<void> recordingStartedOnActor(StartedRecording recording);

  Task<void> openStore();
  Task<void> finishStartup(TaskHandle<void> opening);
  // During the start-up, a stop() that comes meanwhile keeps the watch from starting.
  Task<void> watchFolders(bool forStartup);
  Task<void> tellChanges(LibraryChanges changes);
  // Runs the operation in the item's turn.
  Task<void> inTurn(Uuid item, Task<void> operation);
  Task<void> followChange(ItemChange change, Uuid item, std::optional<KnownItem> known, bool includingFailed);
  Task<void> forgetChangedReadings(Uuid item);
  Task<void> queueReadings(LibraryItem item, bool includingFailed);
  Task<void> listen(std::vector<UnderstandingJobSnapshot> jobs);
  Task<void> fileCapture(CaptureFiling filing);

  // Off the actor; each holds the indexer only while it handles one element.
  static Task<void> followFolders(std::weak_ptr<LibraryIndexer> indexer, FolderChanges changes);
  static Task<void> followSnapshots(std::weak_ptr<LibraryIndexer> indexer,
                                    AsyncStream<UnderstandingQueueSnapshot> snapshots);

  const std::shared_ptr<IndexerStore> store_;
  const std::shared_ptr<IndexerQueue> queue_;
  const std::shared_ptr<IndexingSettings> settings_;
  const std::shared_ptr<FolderWatching> watcher_;
  const Environment environment_;

  std::optional<TaskHandle<void>> startup_;
  std::optional<TaskHandle<void>> opening_;
  std::optional<TaskHandle<void>> watching_;
  std::optional<TaskHandle<void>> listening_;
  bool stopped_ = false;
  // Reading states written from the queue's snapshots, so that a state the queue keeps reporting is
  // written once.
  std::map<Reading, IndexingState> recorded_;
  // Failed jobs whose file was found missing: their failure is not written.
  std::set<Uuid> metNoFile_;
  ItemTurns turns_;
  // Only grows: an item read before a batch was acted on is read again.
  std::int64_t changesTold_ = 0;
  // Finished series-text jobs already followed by the next part.
  std::set<Uuid> chained_;
};

}  // namespace quorvel
