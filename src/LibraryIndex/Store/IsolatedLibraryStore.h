#pragma once
// The library store's state and its operations, all synchronous. It is not safe to share: it lives
// inside a LibraryStore and is touched only on that store's serial executor, one turn at a time
// (LibraryStore::turn hands it to code that needs several steps without another operation between).
//
// The store owns the index database and every sidecar of both library folders. An item is written
// sidecar first, rows second; nothing written before a failure is undone, and an operation that fails
// broadcasts nothing. An operation that changed items ends with one broadcast.
//
// Items are found by their place (library folder and relative path) first, then by the tag on their
// file, then, for a series folder, by the identifier in its manifest. A file is the same file while
// its size is equal and its modification times are both absent or less than 2 ms apart; a file that
// fails this test loses its readings and reading states.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "LibraryIndex/Database/LibraryDatabase.h"
#include "LibraryIndex/Items/FoundFile.h"
#include "LibraryIndex/Items/IndexingState.h"
#include "LibraryIndex/Items/ItemFacts.h"
#include "LibraryIndex/Items/LibraryChanges.h"
#include "LibraryIndex/Items/LibraryFilter.h"
#include "LibraryIndex/Items/LibraryFolders.h"
#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/LibraryIndexError.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "LibraryIndex/Sidecars/LibrarySidecar.h"
#include "LibraryIndex/Sidecars/SidecarFolder.h"
#include "LibraryIndex/Store/IngestedFile.h"
#include "LibraryIndex/Store/LibraryStoreConfiguration.h"
#include "LibraryIndex/Store/StoredSidecar.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Jobs/UnderstandingJob.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"
#include "Understanding/Jobs/UnderstandingResult.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class IsolatedLibraryStore {
 public:
  using Date = LibrarySidecar::Date;
  using Listener = AsyncStream<LibraryChanges>::Continuation;

  using StoredSidecar = quorvel::StoredSidecar;
  using Ingested = IngestedFile;

  // The code of the `failed` error that `store` raises when it cannot write.
  static constexpr std::int64_t storeFailureCode = UnderstandingError::storeCode;

  // Not open, without listeners.
  explicit IsolatedLibraryStore(LibraryStoreConfiguration configuration);

  const LibraryStoreConfiguration& configuration() const { return configuration_; }
  const LibraryFolders& folders() const { return configuration_.folders; }
  bool isOpen() const { return database_.has_value(); }

  // --- Opening, filling and catching up ---

  // Opens (or recreates) the index once; a new index is filled from every sidecar, a kept one caught
  // up with the sidecars whose stamps changed; then the sidecars of files long gone are removed. When
  // the fill or catch-up fails the store stays open, and a later call only removes old sidecars.
  Expected<void, LibraryIndexError> openIndex();
  // Closes the index for good, which folds its write-ahead log back into the file: later operations
  // that need the index raise `notOpen`, and opening it again does nothing. For the quit.
  void close();
  // The stamp of every sidecar, by library folder.
  using SidecarStamps = std::array<std::map<Uuid, double>, allLibraryFolders.size()>;
  SidecarStamps sidecarStamps() const;
  // In one write, the index becomes exactly the listed sidecars of both folders (movies last wins).
  Expected<void, LibraryIndexError> fillFromSidecars();
  // The identifiers that hold an item row.
  using RowIDs = std::unordered_set<Uuid>;
  // Re-reads the sidecars whose stamp differs from their row's; sidecars without a row are left to
  // the comparison with the folders. Gives the identifiers that hold a row afterwards, so that the
  // removal of old sidecars that follows needs no second read of 100,000 rows.
  Expected<RowIDs, LibraryIndexError> catchUpWithSidecars(const SidecarStamps& stamps);
  // Removes sidecars without a row whose file has been missing (or whose recording never finished)
  // for longer than the retention; the rows are read when `withRow` is not given. Reports nothing.
  void removeOrphanSidecars(const SidecarStamps& stamps, std::optional<RowIDs> withRow);

  // --- Comparing with the folders ---

  // openIndex(), then reconcile().
  Expected<LibraryChanges, LibraryIndexError> open();
  // Refills the open index from the sidecars, then reconciles.
  Expected<LibraryChanges, LibraryIndexError> rebuild();
  // Switches to the new folders (even when a later step fails), refills the index from their
  // sidecars, then reconciles.
  Expected<LibraryChanges, LibraryIndexError> changeFolders(LibraryFolders folders);
  // Walks both folders and brings sidecars, rows and tags in line with what lies there: files new,
  // changed, moved (found again by tag or manifest identifier), restored or gone. Broadcasts and
  // returns what changed.
  Expected<LibraryChanges, LibraryIndexError> reconcile();
  // The same over files walked before this turn in `walked`, so that a large library is walked while
  // other turns go on. Folders changed since are walked again here. A row whose file the walk did not
  // see is gone only when no library file lies at its place now: it may have come in after the walk.
  Expected<LibraryChanges, LibraryIndexError> reconcile(const LibraryFolders& walked, std::vector<FoundFile> found);
  const std::optional<std::string>& seriesManifestName() const { return configuration_.seriesManifestName; }

  // --- Taking in files and recordings ---

  // The item's sidecar from the pictures folder, else the movies folder; nothing when neither holds a
  // readable sidecar of that item.
  std::optional<StoredSidecar> readSidecar(const Uuid& id) const;
  // The sidecar into the folder's sidecar folder, then the item's rows in one transaction. The rows
  // are written only when the sidecar was.
  Expected<void, LibraryIndexError> writeSidecarAndRow(const LibrarySidecar& sidecar, LibraryFolder folder);
  // The facts of the entry at that place; nothing when it is no library file.
  std::optional<FoundFile> fileFacts(const std::filesystem::path& url, LibraryFolder folder,
                                     std::string_view path) const;
  // Files a file or series folder that lies in a library folder: chooses its identifier (the one
  // given, else the row at its place, else its tag, else its manifest's, else a new one; a copy of a
  // file still present elsewhere gets a new one), writes its tag, sidecar and rows, and broadcasts it.
  // Never moves, renames or deletes the file.
  Expected<Ingested, LibraryIndexError> ingestFile(const std::filesystem::path& url, std::optional<Uuid> id,
                                                   const ItemFacts& facts);
  // A placeholder sidecar in the movies folder for a recording that has no movie yet; nothing when the
  // item is already saved. Needs no open index, writes no rows and broadcasts nothing.
  Expected<void, LibraryIndexError> recordingStarted(const Uuid& id, Date at, std::optional<std::string> appName);

  // --- Readings and reading states ---

  bool hasResult(UnderstandingJobKind kind, const Uuid& item) const;
  bool hasResult(UnderstandingJobKind kind, const Uuid& item, std::optional<std::int64_t> part) const;
  // The lowest series part not read yet; nothing for an item without sidecar, no series, or all read.
  std::optional<std::int64_t> nextSeriesPart(const Uuid& item) const;
  // Keeps the reading in the job's item's sidecar, sets its state, rebuilds the rows and broadcasts
  // the item as updated. `unreadable` while not open or without a sidecar; `failed(-1)` when the
  // sidecar or the rows cannot be written.
  Expected<void, UnderstandingError> store(const UnderstandingResult& result, const UnderstandingJob& job);
  // Drops every reading and reading state of the item; writes and broadcasts only when that changed it.
  Expected<void, LibraryIndexError> forgetReadings(const Uuid& item);
  // Records a reading's state. A kind that holds a result changes only to `done`; without `force`,
  // `pending` replaces only `off` or no state. True when it was written (and broadcast).
  Expected<bool, LibraryIndexError> setIndexing(IndexingState state, UnderstandingJobKind kind, const Uuid& item,
                                                bool force);

  // Whether anything (a link included) exists at the path.
  bool hasFile(const std::filesystem::path& url) const;

  // --- Queries ---

  // Newest first, ties by identifier text; at most `limit` after skipping `offset`.
  Expected<std::vector<LibraryItem>, LibraryIndexError> items(LibraryFilter filter, std::int64_t limit,
                                                              std::int64_t offset) const;
  Expected<std::int64_t, LibraryIndexError> count(LibraryFilter filter) const;
  Expected<std::optional<LibraryItem>, LibraryIndexError> item(const Uuid& id) const;
  // Works while the index is not open.
  std::optional<LibrarySidecar> sidecar(const Uuid& id) const;
  // Items, newest first, with a reading of their kind not done; a failed one counts only when asked.
  Expected<std::vector<LibraryItem>, LibraryIndexError> itemsToRead(bool includingFailed) const;
  // Located hits for typed text, newest first; no hits at once for text without a term.
  Expected<std::vector<SearchHit>, LibraryIndexError> search(std::string_view typed, LibraryFilter filter,
                                                             std::int64_t limit) const;

  // --- Change streams ---

  void addListener(const Uuid& key, Listener listener);
  void removeListener(const Uuid& key);
  std::size_t listenerCount() const { return listeners_.size(); }
  // To every listener, unless empty; never waits for a consumer.
  void broadcast(const LibraryChanges& changes) const;

 private:
  struct Reconciliation;

  Date now() const;
  SidecarFolder sidecarFolder(LibraryFolder folder) const;
  // The item's sidecar in that one folder.
  std::optional<LibrarySidecar> sidecarIn(LibraryFolder folder, const Uuid& id) const;
  // Writes the sidecar and rows into `folder`, and only then removes the item's stale sidecar from
  // `previous` when that is the other folder: the old record stays until the new one is safe.
  Expected<void, LibraryIndexError> relocateSidecar(const LibrarySidecar& sidecar, LibraryFolder folder,
                                                    LibraryFolder previous);
  Expected<void, LibraryIndexError> deleteRows(const Uuid& id);

  Expected<LibraryChanges, LibraryIndexError> reconcileFound(std::vector<FoundFile> found, bool walkedEarlier);
  // The three passes of a reconcile: found files at a known place, found files elsewhere, known rows
  // whose file was not found.
  Expected<void, LibraryIndexError> matchByPlace(Reconciliation& run);
  Expected<void, LibraryIndexError> fileUnmatched(Reconciliation& run, const FoundFile& found);
  Expected<void, LibraryIndexError> markGone(Reconciliation& run);
  // Whether a reconcile's write for the file went through. One whose sidecar cannot be written (a full
  // or read-only folder, a record that has no JSON form) is left as it was, so that one file never
  // keeps the rest of the library from being compared; it is logged the first time only, as every
  // later comparison meets it again. Other failures are raised.
  Expected<bool, LibraryIndexError> recorded(Expected<void, LibraryIndexError> written,
                                             const std::filesystem::path& file);

  LibraryStoreConfiguration configuration_;
  std::optional<LibraryDatabase> database_;
  bool closed_ = false;
  std::map<Uuid, Listener> listeners_;
  // The files a reconcile has left out and logged, until one of its writes for them goes through.
  std::set<std::filesystem::path> unrecordedFiles_;
};

}  // namespace quorvel
