// The read-only questions the rest of the system asks the store.
#include <algorithm>

#include "LibraryIndex/Store/IsolatedLibraryStore.h"
#include "LibraryIndex/Store/LibrarySearch.h"

namespace quorvel {
namespace {

// Whether a reading state still leaves the item to be read.
bool countsAsUnread(const std::optional<IndexingState>& state, bool includingFailed) {
  // No state at all means the reading was never queued, so it counts as unread. Apart from done
  // and failed, all states count as unread too, pending and off included.
  if (!state) return true;
  if (*state == IndexingState::done) return false;
  return *state != IndexingState::failed || includingFailed;
}

}  // namespace

Expected<std::vector<LibraryItem>, LibraryIndexError> IsolatedLibraryStore::items(LibraryFilter filter,
                                                                                  std::int64_t limit,
                                                                                  std::int64_t offset) const {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  auto items = database_->queue->read(
      [&](IndexSession& session) { return LibraryDatabase::items(session, filter, limit, offset, folders()); });
  if (!items) return unexpected(LibraryIndexError::from(items.error()));
  return std::move(*items);
}

Expected<std::int64_t, LibraryIndexError> IsolatedLibraryStore::count(LibraryFilter filter) const {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  const auto counted =
      database_->queue->read([&](IndexSession& session) { return LibraryDatabase::count(session, filter); });
  if (!counted) return unexpected(LibraryIndexError::from(counted.error()));
  return *counted;
}

// An unknown identifier is not an error: it gives a success holding an empty optional. Callers
// have to check both layers.
Expected<std::optional<LibraryItem>, LibraryIndexError> IsolatedLibraryStore::item(const Uuid& id) const {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  auto item =
      database_->queue->read([&](IndexSession& session) { return LibraryDatabase::item(session, id, folders()); });
  if (!item) return unexpected(LibraryIndexError::from(item.error()));
  return std::move(*item);
}

// Answers from the sidecar rather than the index, without asking for an open database. It can
// therefore find items that have no row, such as a recording in progress.
std::optional<LibrarySidecar> IsolatedLibraryStore::sidecar(const Uuid& id) const {
  auto stored = readSidecar(id);
  if (!stored) return std::nullopt;
  return std::move(stored->sidecar);
}

// Loads every item and filters in memory, so the cost grows with the whole library and not with
// the number of unread items.
Expected<std::vector<LibraryItem>, LibraryIndexError> IsolatedLibraryStore::itemsToRead(bool includingFailed) const {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  auto all =
      database_->queue->read([&](IndexSession& session) { return LibraryDatabase::allItems(session, folders()); });
  if (!all) return unexpected(LibraryIndexError::from(all.error()));
  std::vector<LibraryItem> toRead;
  for (LibraryItem& item : *all) {
    const auto kinds = jobKinds(item.kind);
    // One unread kind is enough. An item with one kind done and another failed is returned only
    // with `includingFailed`, and an item whose kind has no jobs is never returned.
    const bool unread = std::ranges::any_of(
        kinds, [&](UnderstandingJobKind kind) { return countsAsUnread(item.indexing[kind], includingFailed); });
    if (unread) toRead.push_back(std::move(item));
  }
  return toRead;
}

// Unlike the other index queries here, this one does not test database_ first but hands it on as
// it is, even when it is empty.
Expected<std::vector<SearchHit>, LibraryIndexError> IsolatedLibraryStore::search(std::string_view typed,
                                                                                 LibraryFilter filter,
                                                                                 std::int64_t limit) const {
  return LibrarySearch::search(database_, typed, filter, limit, folders());
}

}  // namespace quorvel
