// Opening the index, filling it from the sidecars, catching it up with them, and removing the
// sidecars of files long gone.
#include <unordered_map>
#include <utility>

#include "LibraryIndex/Store/IsolatedLibraryStore.h"
#include "LibraryIndex/LibraryIndexModule.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {

// Can be called again while the index is open: opening and catching up are then skipped and only
// the sweep runs. After close() it fails with notOpen.
Expected<void, LibraryIndexError> IsolatedLibraryStore::openIndex() {
  if (closed_) return unexpected(LibraryIndexError::notOpen());
  // One look at the sidecars serves the catch-up and the sweep: in a large library each look is a stat
  // of every sidecar. The catch-up writes rows only, so the sidecars are the same for the sweep.
  const SidecarStamps stamps = sidecarStamps();
  // Stays unset when the index is new or was already open. The sweep then reads the identifiers
  // from the database itself.
  std::optional<RowIDs> withRow;
  if (!database_) {
    auto opened = LibraryDatabase::open(configuration_.databaseFile);
    if (!opened) return unexpected(opened.error());
    database_ = std::move(*opened);
    if (database_->isNew) {
      if (auto filled = fillFromSidecars(); !filled) return filled;
    } else {
      auto caughtUp = catchUpWithSidecars(stamps);
      if (!caughtUp) return unexpected(caughtUp.error());
      withRow = std::move(*caughtUp);
    }
  }
  // Runs last because it spares each sidecar that has a row, so the rows must first agree with the
  // sidecars.
  removeOrphanSidecars(stamps, std::move(withRow));
  return {};
}

void IsolatedLibraryStore::close() {
  closed_ = true;
  // The store holds the only connection: the last one to close checkpoints the log and removes it.
  database_.reset();
}

IsolatedLibraryStore::SidecarStamps IsolatedLibraryStore::sidecarStamps() const {
  SidecarStamps stamps;
  // The folder's enum value is its index in the array. catchUpWithSidecars and
  // removeOrphanSidecars index the stamps the same way.
  for (LibraryFolder folder : allLibraryFolders) {
    stamps[static_cast<std::size_t>(folder)] = sidecarFolder(folder).stamps();
  }
  return stamps;
}

// Replaces all rows in a single write with what the sidecars say. Unreadable sidecars are counted
// for the log and do not stop the fill.
Expected<void, LibraryIndexError> IsolatedLibraryStore::fillFromSidecars() {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  std::vector<LibraryDatabase::Entry> entries;
  std::size_t notRead = 0;
  for (LibraryFolder folder : allLibraryFolders) {
    const SidecarFolder sidecars = sidecarFolder(folder);
    // Stamps are taken before the contents. A sidecar rewritten between the two steps is then
    // stored with its older stamp, and the next catch-up sees the difference and reads it again.
    // The other order would pair old contents with a new stamp and hide the change.
    const std::map<Uuid, double> stamps = sidecars.stamps();
    SidecarFolder::Contents contents = sidecars.readAll();
    notRead += contents.notRead;
    for (LibrarySidecar& sidecar : contents.sidecars) {
      // Sidecars of missing files stay on disk but get no row.
      if (!sidecar.isListed()) continue;
      const auto stamp = stamps.find(sidecar.id);
      const std::optional<double> stampOfFile =
          stamp == stamps.end() ? std::nullopt : std::optional<double>(stamp->second);
      entries.push_back({std::move(sidecar), folder, stampOfFile});
    }
  }
  const auto written =
      database_->queue->write([&](IndexSession& session) { return LibraryDatabase::wipeAndInsert(session, entries); });
  if (!written) return unexpected(LibraryIndexError::from(written.error()));
  LibraryIndexModule::logger()->info("index filled from sidecars: {} items, {} not read", entries.size(), notRead);
  return {};
}

// Reads again only the sidecars whose stamp differs from the one in their row: a row with stamp
// 100.0 is skipped at 100.0 and read at 100.5. Returns the identifiers that have a row afterwards,
// which spares the sweep a second query.
Expected<IsolatedLibraryStore::RowIDs, LibraryIndexError> IsolatedLibraryStore::catchUpWithSidecars(
    const SidecarStamps& stamps) {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  const auto rows = database_->queue->read([](IndexSession& session) { return LibraryDatabase::knownRows(session); });
  if (!rows) return unexpected(LibraryIndexError::from(rows.error()));
  std::unordered_map<Uuid, const LibraryDatabase::Known*> byID;
  byID.reserve(rows->size());
  // The map points into `rows`, which must stay alive and unchanged while it is used. Of several
  // rows with one identifier, the first is kept.
  for (const LibraryDatabase::Known& row : *rows) byID.try_emplace(row.id, &row);
  RowIDs withRow;
  withRow.reserve(byID.size());
  for (const auto& [id, row] : byID) withRow.insert(id);

  std::vector<LibraryDatabase::Entry> entries;
  for (LibraryFolder folder : allLibraryFolders) {
    for (const auto& [id, stamp] : stamps[static_cast<std::size_t>(folder)]) {
      const auto row = byID.find(id);
      // A sidecar without a row is passed over. Its file, if there is one, is matched in
      // reconcile.
      if (row == byID.end() || row->second->sidecarStamp == stamp) continue;
      if (auto sidecar = sidecarIn(folder, id)) entries.push_back({std::move(*sidecar), folder, stamp});
    }
  }
  if (entries.empty()) return withRow;
  const auto written =
      database_->queue->write([&](IndexSession& session) { return LibraryDatabase::insertAll(session, entries); });
  if (!written) return unexpected(LibraryIndexError::from(written.error()));
  // A sidecar that is no longer listed took its rows with it.
  for (const LibraryDatabase::Entry& entry : entries) {
    if (!entry.sidecar.isListed()) withRow.erase(entry.sidecar.id);
  }
  LibraryIndexModule::logger()->info("index caught up with {} sidecars", entries.size());
  return withRow;
}

void IsolatedLibraryStore::removeOrphanSidecars(const SidecarStamps& stamps, std::optional<RowIDs> withRow) {
  if (!database_) return;
  if (!withRow) {
    const auto rows =
        database_->queue->read([](IndexSession& session) { return LibraryDatabase::knownRows(session); });
    // Without the list of rows nothing can be told to be an orphan, so nothing is removed.
    if (!rows) return;
    withRow.emplace();
    for (const LibraryDatabase::Known& row : *rows) withRow->insert(row.id);
  }
  const Date today = now();
  const auto retention = std::chrono::duration<double>(configuration_.orphanRetention);

  std::size_t removed = 0;
  for (LibraryFolder folder : allLibraryFolders) {
    const SidecarFolder sidecars = sidecarFolder(folder);
    for (const auto& [id, stamp] : stamps[static_cast<std::size_t>(folder)]) {
      if (withRow->contains(id)) continue;
      const auto sidecar = sidecarIn(folder, id);
      if (!sidecar) continue;
      std::optional<Date> since = sidecar->missingSince;
      // The placeholder of a recording whose file never came has no missing date, so its age
      // counts from when it was added.
      if (!since && sidecar->state == LibrarySidecar::FileState::recording) since = sidecar->addedAt;
      // A sidecar with neither date stays. The limit itself is still kept: with a retention of 100
      // seconds, an age of exactly 100 stays and 101 goes.
      if (!since || !(today - *since > retention)) continue;
      sidecars.remove(id);
      ++removed;
    }
  }
  if (removed > 0) LibraryIndexModule::logger()->info("removed {} sidecars of files long gone", removed);
}

}  // namespace quorvel
