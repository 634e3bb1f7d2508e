/*
 * Holds the store's basic steps for sidecars, rows and listeners. Sidecars are read straight from
 * the library folders, without the index. A write puts the sidecar on disk first and passes the
 * stamp it got to the row insert, which runs as one write transaction. Listeners are kept by key
 * and receive each change set that is not empty.
 */
#include "LibraryIndex/Store/IsolatedLibraryStore.h"

#include <sys/stat.h>

#include "QuorvelCore/Files/BoundedFileRead.h"
#include "LibraryIndex/Items/FileFacts.h"

namespace quorvel {

IsolatedLibraryStore::IsolatedLibraryStore(LibraryStoreConfiguration configuration)
    : configuration_(std::move(configuration)) {}

IsolatedLibraryStore::Date IsolatedLibraryStore::now() const { return configuration_.now(); }

SidecarFolder IsolatedLibraryStore::sidecarFolder(LibraryFolder folder) const {
  // Built anew on each call from the current configuration, so it follows a change of folders.
  return SidecarFolder(configuration_.folders.url(folder) / SidecarFolder::folderName(configuration_.hiddenFileStem),
                       *configuration_.fileSystemCalls);
}

std::optional<LibrarySidecar> IsolatedLibraryStore::sidecarIn(LibraryFolder folder, const Uuid& id) const {
  const auto bytes = BoundedFileRead::wholeFile(sidecarFolder(folder).url() / SidecarFolder::fileName(id),
                                                SidecarFolder::maximumSidecarBytes);
  if (!bytes) return std::nullopt;
  auto sidecar = LibrarySidecar::decoded(*bytes);
  // The identifier inside must match the one in the file name, so a sidecar copied or renamed to
  // another item's name is not taken for that item's.
  if (!sidecar || sidecar->id != id) return std::nullopt;
  return sidecar;
}

std::optional<IsolatedLibraryStore::StoredSidecar> IsolatedLibraryStore::readSidecar(const Uuid& id) const {
  for (LibraryFolder folder : allLibraryFolders) {
    // The first folder with a usable sidecar wins; one that cannot be read or decoded there does
    // not stop the search.
    if (auto sidecar = sidecarIn(folder, id)) return StoredSidecar{std::move(*sidecar), folder};
  }
  return std::nullopt;
}

Expected<void, LibraryIndexError> IsolatedLibraryStore::writeSidecarAndRow(const LibrarySidecar& sidecar,
                                                                           LibraryFolder folder) {
  // Tested before the sidecar is written, so a closed index leaves the disk untouched.
  if (!database_) return unexpected(LibraryIndexError::notOpen());
  const auto stamp = sidecarFolder(folder).write(sidecar);
  if (!stamp) return unexpected(stamp.error());
  const auto written = database_->queue->write(
      [&](IndexSession& session) { return LibraryDatabase::insert(session, sidecar, folder, *stamp); });
  if (!written) return unexpected(LibraryIndexError::from(written.error()));
  return {};
}

Expected<void, LibraryIndexError> IsolatedLibraryStore::relocateSidecar(const LibrarySidecar& sidecar,
                                                                        LibraryFolder folder, LibraryFolder previous) {
  if (auto written = writeSidecarAndRow(sidecar, folder); !written) return written;
  // Reached only after the sidecar and rows are written. When the folder is unchanged, removing
  // here would delete the sidecar just written.
  if (previous != folder) sidecarFolder(previous).remove(sidecar.id);
  return {};
}

Expected<void, LibraryIndexError> IsolatedLibraryStore::deleteRows(const Uuid& id) {
  // Needs an open index, as database_ is used without a test. The sidecar stays on disk.
  const auto deleted =
      database_->queue->write([&](IndexSession& session) { return LibraryDatabase::deleteItem(session, id); });
  if (!deleted) return unexpected(LibraryIndexError::from(deleted.error()));
  return {};
}

std::optional<FoundFile> IsolatedLibraryStore::fileFacts(const std::filesystem::path& url, LibraryFolder folder,
                                                         std::string_view path) const {
  return FileFacts::of(url, folder, path, configuration_.seriesManifestName);
}

bool IsolatedLibraryStore::hasFile(const std::filesystem::path& url) const {
  struct stat status {};
  // lstat does not follow links, so a link whose target is gone still counts. A failure for
  // another reason, such as a parent folder that may not be searched, also answers false.
  return ::lstat(url.c_str(), &status) == 0;
}

void IsolatedLibraryStore::addListener(const Uuid& key, Listener listener) {
  // Adding under a key already present replaces the earlier listener.
  listeners_.insert_or_assign(key, std::move(listener));
}

void IsolatedLibraryStore::removeListener(const Uuid& key) { listeners_.erase(key); }

void IsolatedLibraryStore::broadcast(const LibraryChanges& changes) const {
  if (changes.isEmpty()) return;
  for (const auto& [key, listener] : listeners_) listener.yield(changes);
}

}  // namespace quorvel
