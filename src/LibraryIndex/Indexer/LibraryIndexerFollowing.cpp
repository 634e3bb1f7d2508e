// How the indexer acts on changes: batches of changes, per-item turns, following one item and
// queueing its missing readings.
#include <spdlog/logger.h>

#include <set>
#include <utility>
#include <vector>

#include "LibraryIndex/LibraryIndexModule.h"
#include "LibraryIndex/Indexer/LibraryIndexer.h"

namespace quorvel {

Task<void> LibraryIndexer::indexMissingOnActor(bool includingFailed) {
  // Taken before the read suspends. If told is 7 and a batch raises the count to 8 meanwhile,
  // followChange sees the difference and reads each item again in its turn.
  const std::int64_t told = changesTold_;
  const Expected<std::vector<LibraryItem>, LibraryIndexError> items = co_await store_->itemsToRead(includingFailed);
  if (!items) co_return;
  for (const LibraryItem& item : *items) {
    Task<void> follow = followChange(ItemChange::added, item.id, KnownItem{item, told}, includingFailed);
    co_await inTurn(item.id, std::move(follow));
  }
}

Task<void> LibraryIndexer::tellChanges(LibraryChanges changes) {
  if (changes.isEmpty()) co_return;
  // Raised before the first co_await, so that work running in between already treats its items as
  // outdated. An empty batch leaves the count alone.
  ++changesTold_;
  for (const Uuid& id : changes.removed) co_await inTurn(id, queue_->cancelJobs(id));

  const std::set<Uuid> moved(changes.moved.begin(), changes.moved.end());
  const std::set<Uuid> updated(changes.updated.begin(), changes.updated.end());
  std::vector<Uuid> walk = changes.added;
  walk.insert(walk.end(), changes.moved.begin(), changes.moved.end());
  walk.insert(walk.end(), changes.updated.begin(), changes.updated.end());
  std::set<Uuid> met;
  for (const Uuid& id : walk) {
    // An item listed more than once is followed once, as the change that undoes the most. With
    // added [A], moved [B] and updated [A, B], the walk is A, B, A, B; A and B are each followed
    // once, as updated.
    if (!met.insert(id).second) continue;
    const ItemChange change = updated.contains(id) ? ItemChange::updated
                              : moved.contains(id) ? ItemChange::moved
                                                   : ItemChange::added;
    Task<void> follow = followChange(change, id, std::nullopt, false);
    co_await inTurn(id, std::move(follow));
  }
}

Task<void> LibraryIndexer::inTurn(Uuid item, Task<void> operation) {
  // The turn is a local, so it is held until the operation has ended.
  const ItemTurns::Turn turn = co_await turns_.take(item);
  co_await std::move(operation);
}

Task<void> LibraryIndexer::followChange(ItemChange change, Uuid id, std::optional<KnownItem> known,
                                        bool includingFailed) {
  if (change == ItemChange::moved) co_await queue_->cancelJobs(id);
  if (change == ItemChange::updated) co_await forgetChangedReadings(id);

  std::optional<LibraryItem> current;
  // The item read earlier serves only if no batch has been told since; otherwise it may hold an
  // old path or old states.
  if (known && known->told == changesTold_) {
    current = std::move(known->item);
  } else {
    Expected<std::optional<LibraryItem>, LibraryIndexError> read = co_await store_->item(id);
    // An item that is gone or cannot be read gets no readings queued.
    if (!read || !*read) co_return;
    current = std::move(**read);
  }
  Task<void> queue = queueReadings(std::move(*current), includingFailed);
  co_await std::move(queue);
}

Task<void> LibraryIndexer::forgetChangedReadings(Uuid id) {
  // Jobs go first, so that one still working on the old content is not left to run past the
  // forgetting.
  co_await queue_->cancelJobs(id);
  const Expected<void, LibraryIndexError> forgotten = co_await store_->forgetReadings(id);
  if (!forgotten) {
    LibraryIndexModule::logger()->error("the readings of a changed file were not forgotten: {}",
                                        forgotten.error().reason());
  }
}

Task<void> LibraryIndexer::queueReadings(LibraryItem item, bool includingFailed) {
  for (const UnderstandingJobKind kind : jobKinds(item.kind)) {
    const std::optional<IndexingState> state = item.indexing[kind];
    // An absent or pending state passes, so its reading is asked for again; a failed one passes
    // only when includingFailed is set.
    if (state == IndexingState::done || (state == IndexingState::failed && !includingFailed)) continue;
    if (!settings_->isIndexingOn(kind)) {
      co_await store_->setIndexing(IndexingState::off, kind, item.id, false);
      continue;
    }
    std::optional<std::int64_t> part;
    if (kind == UnderstandingJobKind::seriesText) {
      part = co_await store_->nextSeriesPart(item.id);
      // No part is left to read, or there is no sidecar to tell.
      if (!part) continue;
    }
    const bool force = includingFailed && state == IndexingState::failed;
    const Expected<bool, LibraryIndexError> changed =
        co_await store_->setIndexing(IndexingState::pending, kind, item.id, force);
    // Forgets what was last written from the snapshots; otherwise a repeated failure would count
    // as already recorded and the item would stay pending.
    if (changed && *changed) recorded_.erase(Reading{item.id, kind});
    // The reading is asked for even if the pending state could not be written.
    Task<std::optional<Uuid>> enqueue = queue_->enqueueUnlessStored(
        kind, item.id, item.fileURL, settings_->transcriptLanguage(), part, includingFailed);
    co_await std::move(enqueue);
  }
}

}  // namespace quorvel
