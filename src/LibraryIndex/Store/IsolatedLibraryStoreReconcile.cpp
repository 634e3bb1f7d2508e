// Comparing the index with what really lies in the library folders.
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "LibraryIndex/Store/IsolatedLibraryStore.h"
#include "LibraryIndex/Items/LibraryDates.h"
#include "LibraryIndex/LibraryIndexModule.h"
#include "LibraryIndex/Store/LibraryWalk.h"
#include "LibraryIndex/Sidecars/SidecarUpdates.h"
#include "QuorvelCore/Product/Logging.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {

// The working state of one reconcile, dropped at its end. Found files meet known rows through hash
// maps, so a reconcile is linear in the number of files and rows.
struct IsolatedLibraryStore::Reconciliation {
  using Known = LibraryDatabase::Known;

  // Taken once, so that all files missed in one run carry the same missing date.
  Date now;
  std::vector<FoundFile> found;
  // Walked before the turn: files that came in since are not in `found`.
  bool walkedEarlier = false;
  // The two maps below point into this vector, and `unmatched` points into `found`. Neither vector
  // may change once the pointers are taken.
  std::vector<Known> rows;
  // One map per library folder, by relative path; the first row of a place wins.
  std::array<std::unordered_map<std::string, const Known*>, allLibraryFolders.size()> rowsByPlace;
  // The first row of an identifier wins.
  std::unordered_map<Uuid, const Known*> rowsByID;
  // Identifiers that a found file has accounted for. A row whose identifier is not in here at the
  // end is treated as gone by markGone.
  std::unordered_set<Uuid> claimed;
  std::vector<const FoundFile*> unmatched;
  LibraryChanges changes;

  const Known* rowAt(const FoundFile& file) const {
    const auto& byPath = rowsByPlace[static_cast<std::size_t>(file.folder)];
    const auto row = byPath.find(file.path);
    return row == byPath.end() ? nullptr : row->second;
  }
  const Known* rowOf(const Uuid& id) const {
    const auto row = rowsByID.find(id);
    return row == rowsByID.end() ? nullptr : row->second;
  }
};

// The rows are first brought in line with the sidecars, then compared with the files. The changes
// returned are those of the comparison alone.
Expected<LibraryChanges, LibraryIndexError> IsolatedLibraryStore::open() {
  if (auto opened = openIndex(); !opened) return unexpected(opened.error());
  return reconcile();
}

Expected<LibraryChanges, LibraryIndexError> IsolatedLibraryStore::rebuild() {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  if (auto filled = fillFromSidecars(); !filled) return unexpected(filled.error());
  return reconcile();
}

// The folders are set before the rebuild, which reads sidecars and files from them. They stay set
// even if the rebuild then fails, as it does when the index is not open.
Expected<LibraryChanges, LibraryIndexError> IsolatedLibraryStore::changeFolders(LibraryFolders folders) {
  configuration_.folders = std::move(folders);
  return rebuild();
}

Expected<LibraryChanges, LibraryIndexError> IsolatedLibraryStore::reconcile() {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  return reconcileFound(LibraryWalk::walkFolders(folders(), configuration_.seriesManifestName), false);
}

Expected<LibraryChanges, LibraryIndexError> IsolatedLibraryStore::reconcile(const LibraryFolders& walked,
                                                                            std::vector<FoundFile> found) {
  // The walk was made for other folders than the present ones, so its files are dropped and the
  // folders are walked anew.
  if (walked.pictures() != folders().pictures() || walked.movies() != folders().movies()) return reconcile();
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  return reconcileFound(std::move(found), true);
}

Expected<LibraryChanges, LibraryIndexError> IsolatedLibraryStore::reconcileFound(std::vector<FoundFile> found,
                                                                                 bool walkedEarlier) {
  Reconciliation run;
  run.now = now();
  run.found = std::move(found);
  run.walkedEarlier = walkedEarlier;
  auto rows = database_->queue->read([](IndexSession& session) { return LibraryDatabase::knownRows(session); });
  if (!rows) return unexpected(LibraryIndexError::from(rows.error()));
  run.rows = std::move(*rows);
  // Filled only after the rows have reached their final place in `run`, since the maps keep their
  // addresses.
  for (const auto& row : run.rows) {
    run.rowsByPlace[static_cast<std::size_t>(row.folder)].try_emplace(row.path, &row);
    run.rowsByID.try_emplace(row.id, &row);
  }

  // The order of the three passes decides who keeps an identifier. Files still in their place
  // claim theirs first: if a.png is item A and was copied with its tag to b.png, a.png keeps A and
  // b.png gets a new one. If a.png was renamed to b.png instead, A is free and b.png takes it.
  // Only then can unclaimed rows be taken for gone.
  if (auto matched = matchByPlace(run); !matched) return unexpected(matched.error());
  for (const FoundFile* found : run.unmatched) {
    if (auto filed = fileUnmatched(run, *found); !filed) return unexpected(filed.error());
  }
  if (auto marked = markGone(run); !marked) return unexpected(marked.error());

  const LibraryChanges& changes = run.changes;
  if (!changes.isEmpty()) {
    LibraryIndexModule::logger()->info("folders: {} added, {} gone, {} moved, {} changed", changes.added.size(),
                                       changes.removed.size(), changes.moved.size(), changes.updated.size());
  }
  broadcast(changes);
  return changes;
}

Expected<void, LibraryIndexError> IsolatedLibraryStore::matchByPlace(Reconciliation& run) {
  for (const FoundFile& found : run.found) {
    const auto* row = run.rowAt(found);
    if (row == nullptr) {
      run.unmatched.push_back(&found);
      continue;
    }
    // Claimed before anything can fail to be written, so a file that is present is never marked as
    // gone.
    run.claimed.insert(row->id);
    const std::optional<double> foundModified =
        found.modifiedAt ? std::optional(LibraryDates::secondsSince1970(*found.modifiedAt)) : std::nullopt;
    // Size and time both have to agree. Unchanged files end here without their sidecar being read,
    // which keeps a run over a large library cheap.
    if (row->sizeBytes == found.size && SidecarUpdates::modificationTimesAgree(row->modifiedAt, foundModified)) {
      continue;
    }
    // Changed in place: the readings no longer belong to the file. Everything else the sidecar knows
    // stays, a series' former facts included.
    LibrarySidecar sidecar =
        sidecarIn(row->folder, row->id).value_or(SidecarUpdates::sidecarFor(found, row->id, run.now));
    sidecar.sizeBytes = found.size;
    sidecar.fileModifiedAt = found.modifiedAt;
    SidecarUpdates::dropReadings(sidecar);
    auto written = recorded(writeSidecarAndRow(sidecar, found.folder), found.url);
    if (!written) return unexpected(written.error());
    // When the sidecar could not be written, the change is not reported. The row keeps its old
    // size and time, so the next run tries again.
    if (*written) run.changes.updated.push_back(row->id);
  }
  return {};
}

// Files a file at a place the index does not know. It is a moved item if its identifier has a row,
// a returning one if only a sidecar is left, and otherwise a new item.
Expected<void, LibraryIndexError> IsolatedLibraryStore::fileUnmatched(Reconciliation& run, const FoundFile& found) {
  const std::optional<Uuid> tag = configuration_.tags->itemID(found.url);
  std::optional<Uuid> candidate = tag;
  if (!candidate && found.series) candidate = found.series->id;
  // An identifier already claimed in this run belongs to another file, so this one is a copy and
  // must not take it.
  const bool claimable = candidate && !run.claimed.contains(*candidate);

  // A file left out keeps its identifier claimed, so that its known row is not taken for gone.
  if (claimable) {
    // With a row but no readable sidecar, control falls through to the end, where a new sidecar is
    // written under the same identifier and reported as added.
    if (const auto* row = run.rowOf(*candidate)) {
      if (auto sidecar = sidecarIn(row->folder, *candidate)) {
        const bool changed = SidecarUpdates::refresh(*sidecar, found);
        auto written = recorded(relocateSidecar(*sidecar, found.folder, row->folder), found.url);
        if (!written) return unexpected(written.error());
        run.claimed.insert(*candidate);
        if (!*written) return {};
        run.changes.moved.push_back(*candidate);
        // A file that was both moved and edited appears in both lists.
        if (changed) run.changes.updated.push_back(*candidate);
        return {};
      }
    } else if (auto stored = readSidecar(*candidate)) {
      // The file has come back after markGone took its row away. Its old sidecar is used again,
      // and clearing the missing date lets the item be listed once more.
      SidecarUpdates::refresh(stored->sidecar, found);
      stored->sidecar.state = LibrarySidecar::FileState::saved;
      stored->sidecar.missingSince.reset();
      auto written = recorded(relocateSidecar(stored->sidecar, found.folder, stored->folder), found.url);
      if (!written) return unexpected(written.error());
      run.claimed.insert(*candidate);
      if (*written) run.changes.added.push_back(*candidate);
      return {};
    }
  }

  // A free identifier is kept even when nothing is known about it, so a tagged file does not
  // change identity on entering the library.
  const Uuid id = claimable ? *candidate : Uuid::random();
  if (tag != id) configuration_.tags->setItemID(id, found.url);
  auto written = recorded(writeSidecarAndRow(SidecarUpdates::sidecarFor(found, id, run.now), found.folder), found.url);
  if (!written) return unexpected(written.error());
  run.claimed.insert(id);
  if (*written) run.changes.added.push_back(id);
  return {};
}

Expected<void, LibraryIndexError> IsolatedLibraryStore::markGone(Reconciliation& run) {
  for (const auto& row : run.rows) {
    if (run.claimed.contains(row.id)) continue;
    // Came in after the walk: the next comparison sees it.
    if (run.walkedEarlier && fileFacts(folders().url(row.folder) / row.path, row.folder, row.path)) continue;
    // A row without a readable sidecar has nothing worth keeping, so its rows are simply deleted.
    if (auto sidecar = sidecarIn(row.folder, row.id)) {
      // No longer listed: writing it removes the rows and keeps the readings on disk.
      sidecar->missingSince = LibraryDates::roundedToMilliseconds(run.now);
      auto written = recorded(writeSidecarAndRow(*sidecar, row.folder), folders().url(row.folder) / row.path);
      if (!written) return unexpected(written.error());
      // The missing date could not be stored, so the row stays and the item is not reported as
      // removed.
      if (!*written) continue;
    } else if (auto deleted = deleteRows(row.id); !deleted) {
      return deleted;
    }
    run.changes.removed.push_back(row.id);
  }
  return {};
}

// Sorts the outcome of a write: true for written, false for a sidecar that could not be written,
// an error for anything else. One unwritable sidecar thus skips its file, while other failures end
// the run.
Expected<bool, LibraryIndexError> IsolatedLibraryStore::recorded(Expected<void, LibraryIndexError> written,
                                                                  const std::filesystem::path& file) {
  if (written) {
    unrecordedFiles_.erase(file);
    return true;
  }
  if (written.error() != LibraryIndexError::sidecarNotWritten()) return unexpected(written.error());
  // insert reports whether the file is new to the set, so the warning appears once per file and
  // not on every run. A later success erases the entry, and a new failure then warns again.
  if (unrecordedFiles_.insert(file).second) {
    LibraryIndexModule::logger()->warn("folders: {} is left as it was: its sidecar cannot be written",
                                       UnicodeText::repairedUtf8(file.native()));
  }
  return false;
}

}  // namespace quorvel
