// Taking in files and recordings.
#include "LibraryIndex/Store/IsolatedLibraryStore.h"
#include "LibraryIndex/Items/LibraryDates.h"
#include "LibraryIndex/Sidecars/SidecarUpdates.h"

namespace quorvel {
namespace {

// Every fact the capture feature knows wins over what the file says.
void applyFacts(const ItemFacts& facts, LibrarySidecar& sidecar) {
  // A fact that is unset leaves the sidecar's own value alone, so a caller passes just what it
  // knows. Only the date is altered on the way in.
  if (facts.createdAt) sidecar.createdAt = LibraryDates::roundedToMilliseconds(*facts.createdAt);
  if (facts.appName) sidecar.appName = facts.appName;
  if (facts.pixelWidth) sidecar.pixelWidth = facts.pixelWidth;
  if (facts.pixelHeight) sidecar.pixelHeight = facts.pixelHeight;
  if (facts.durationSeconds) sidecar.durationSeconds = facts.durationSeconds;
  if (facts.recovered) sidecar.recovered = facts.recovered;
  if (facts.series) sidecar.series = facts.series;
}

}  // namespace

// Settles in turn the file's place, its identifier, its sidecar and its row, and broadcasts once
// all of them are in. A failing step returns before the broadcast, so listeners hear only of
// completed ingests.
Expected<IsolatedLibraryStore::Ingested, LibraryIndexError> IsolatedLibraryStore::ingestFile(
    const std::filesystem::path& url, std::optional<Uuid> id, const ItemFacts& facts) {
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  const auto place = folders().place(url);
  if (!place) return unexpected(LibraryIndexError::notInLibrary());
  const auto found = fileFacts(url, place->folder, place->path);
  if (!found) return unexpected(LibraryIndexError::notInLibrary());
  const Date today = now();
  const std::optional<Uuid> tag = configuration_.tags->itemID(found->url);

  const auto atPlace = database_->queue->read(
      [&](IndexSession& session) { return LibraryDatabase::itemID(session, found->folder, found->path); });
  if (!atPlace) return unexpected(LibraryIndexError::from(atPlace.error()));

  Uuid chosen;
  // The first source that has an identifier wins: the caller, the row already at this place, the
  // file's tag, the series' own identifier, and last a random one. A file tagged B that lies where
  // the index knows item A therefore stays A unless the caller says otherwise.
  if (id) {
    chosen = *id;
  } else if (*atPlace) {
    chosen = **atPlace;
  } else if (tag) {
    chosen = *tag;
  } else if (found->series && found->series->id) {
    chosen = *found->series->id;
  } else {
    chosen = Uuid::random();
  }

  // The item of this identifier lies elsewhere and its file is still there: this file is a copy.
  const auto known =
      database_->queue->read([&](IndexSession& session) { return LibraryDatabase::knownRow(session, chosen); });
  if (!known) return unexpected(LibraryIndexError::from(known.error()));
  // This also overrides an identifier given by the caller. If item A is known at a.png and b.png
  // arrives as A, b.png gets a new identifier while a.png exists. Once a.png is gone, b.png counts
  // as the moved file and keeps A.
  if (*known && ((*known)->folder != found->folder || (*known)->path != found->path) &&
      hasFile(folders().url((*known)->folder) / (*known)->path)) {
    chosen = Uuid::random();
  }

  std::optional<Uuid> replaced;
  // One place holds one item. The former item here loses its sidecars in every library folder and
  // its rows before the new one is written, and its identifier is reported as removed.
  if (*atPlace && **atPlace != chosen) {
    for (LibraryFolder folder : allLibraryFolders) sidecarFolder(folder).remove(**atPlace);
    if (auto deleted = deleteRows(**atPlace); !deleted) return unexpected(deleted.error());
    replaced = **atPlace;
  }

  const auto stored = readSidecar(chosen);
  LibrarySidecar sidecar = stored ? stored->sidecar : SidecarUpdates::sidecarFor(*found, chosen, today);
  // The order of the conditions matters, because refresh changes the sidecar it is given. It runs
  // only for a sidecar already in the saved state, so a placeholder left by recordingStarted
  // becomes a saved item without counting as changed content.
  const bool contentChanged =
      stored && stored->sidecar.state == LibrarySidecar::FileState::saved && SidecarUpdates::refresh(sidecar, *found);

  sidecar.kind = found->kind;
  sidecar.state = LibrarySidecar::FileState::saved;
  sidecar.file = found->path;
  sidecar.missingSince.reset();
  sidecar.sizeBytes = found->size;
  sidecar.fileModifiedAt = found->modifiedAt;
  applyFacts(facts, sidecar);

  // An unset tag compares unequal to every identifier, so untagged files are tagged here as well
  // as files with a different tag.
  if (tag != chosen) configuration_.tags->setItemID(chosen, found->url);
  const LibraryFolder previous = stored ? stored->folder : found->folder;
  if (auto written = relocateSidecar(sidecar, found->folder, previous); !written) {
    return unexpected(written.error());
  }

  auto item =
      database_->queue->read([&](IndexSession& session) { return LibraryDatabase::item(session, chosen, folders()); });
  if (!item) return unexpected(LibraryIndexError::from(item.error()));
  if (!*item) return unexpected(LibraryIndexError::notInLibrary());

  LibraryChanges changes;
  // Only an item that already had its row at this very place counts as updated. One that keeps its
  // identifier but comes from another place is reported as added.
  if (*atPlace == chosen) {
    changes.updated = {chosen};
  } else {
    changes.added = {chosen};
  }
  if (replaced) changes.removed = {*replaced};
  broadcast(changes);
  return Ingested{std::move(**item), replaced, contentChanged};
}

Expected<void, LibraryIndexError> IsolatedLibraryStore::recordingStarted(const Uuid& id, Date at,
                                                                         std::optional<std::string> appName) {
  const auto stored = readSidecar(id);
  // A start reported after the file was taken in must not turn a saved item back into a recording.
  if (stored && stored->sidecar.state == LibrarySidecar::FileState::saved) return {};
  const LibrarySidecar placeholder(id, LibraryItemKind::recording, LibrarySidecar::FileState::recording, std::nullopt,
                                   at, now(), 0, std::nullopt, std::move(appName));
  // Only the sidecar is written: no row, no broadcast. ingestFile picks it up when it is called
  // with the same identifier.
  const auto written = sidecarFolder(LibraryFolder::movies).write(placeholder);
  if (!written) return unexpected(written.error());
  return {};
}

}  // namespace quorvel
