/*
 * Passes most store calls straight to the shared LibraryStore, moving paths, folders and facts
 * along and returning the store's tasks as they are. The one operation put together here is
 * setTranscriptPending, which reads an item's sidecar, changes its transcript state, writes it
 * back and announces the change within a single turn of the isolated store. LibraryIndexer uses it
 * once a speech asset is installed, for items marked assetNotInstalled.
 */
#include "LibraryIndex/Indexer/LiveIndexerStore.h"

#include <utility>

#include "LibraryIndex/Store/IsolatedLibraryStore.h"

namespace quorvel {

LiveIndexerStore::LiveIndexerStore(std::shared_ptr<LibraryStore> store) : store_(std::move(store)) {}

Task<LibraryFolders> LiveIndexerStore::folders() { return store_->folders(); }

Task<Expected<void, LibraryIndexError>> LiveIndexerStore::openIndex() { return store_->openIndex(); }

Task<Expected<LibraryChanges, LibraryIndexError>> LiveIndexerStore::reconcile() { return store_->reconcile(); }

Task<Expected<LibraryChanges, LibraryIndexError>> LiveIndexerStore::changeFolders(LibraryFolders folders) {
  return store_->changeFolders(std::move(folders));
}

Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> LiveIndexerStore::itemsToRead(bool includingFailed) {
  return store_->itemsToRead(includingFailed);
}

Task<Expected<std::optional<LibraryItem>, LibraryIndexError>> LiveIndexerStore::item(Uuid id) {
  return store_->item(id);
}

Task<Expected<void, LibraryIndexError>> LiveIndexerStore::forgetReadings(Uuid item) {
  return store_->forgetReadings(item);
}

Task<Expected<bool, LibraryIndexError>> LiveIndexerStore::setIndexing(IndexingState state, UnderstandingJobKind kind,
                                                                      Uuid item, bool force) {
  return store_->setIndexing(state, kind, item, force);
}

Task<std::optional<std::int64_t>> LiveIndexerStore::nextSeriesPart(Uuid item) { return store_->nextSeriesPart(item); }

Task<Expected<LiveIndexerStore::Ingested, LibraryIndexError>> LiveIndexerStore::ingestFile(std::filesystem::path url,
                                                                                           std::optional<Uuid> id,
                                                                                           ItemFacts facts) {
  return store_->ingestFile(std::move(url), id, std::move(facts));
}

Task<Expected<void, LibraryIndexError>> LiveIndexerStore::recordingStarted(Uuid id, Date at,
                                                                           std::optional<std::string> appName) {
  return store_->recordingStarted(id, at, std::move(appName));
}

Task<bool> LiveIndexerStore::hasFile(std::filesystem::path url) { return store_->hasFile(std::move(url)); }

Task<bool> LiveIndexerStore::setTranscriptPending(Uuid item) {
  // The identifier is captured by value, so the work does not depend on this call's parameter
  // still existing when it runs. The lambda has no suspension point between reading the sidecar
  // and writing it.
  return store_->turn([item](IsolatedLibraryStore& store) {
    if (!store.isOpen()) return false;
    std::optional<IsolatedLibraryStore::StoredSidecar> stored = store.readSidecar(item);
    if (!stored) return false;
    LibrarySidecar& sidecar = stored->sidecar;
    // An item already pending, or one that has a transcript result, is left untouched, so a
    // finished transcript is not set back. For example, assetNotInstalled without a result goes on
    // and becomes pending; a second call then stops here and returns false.
    if (sidecar.indexing.transcript == IndexingState::pending || sidecar.hasResult(UnderstandingJobKind::transcript))
      return false;
    sidecar.indexing.transcript = IndexingState::pending;
    // The write comes before the broadcast, so listeners are not told of a state that was not
    // stored. The indexer forgets its recorded state for the reading only when this returns true.
    if (!store.writeSidecarAndRow(sidecar, stored->folder)) return false;
    store.broadcast(LibraryChanges{.updated = {item}});
    return true;
  });
}

}  // namespace quorvel
