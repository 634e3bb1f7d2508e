#pragma once
// What the library indexer asks of the library store. The store is an actor: every call hops onto
// its executor and the caller resumes on its own. LiveIndexerStore passes each call to a LibraryStore;
// FakeIndexerStore answers from a table for the indexer's tests.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "LibraryIndex/Items/IndexingState.h"
#include "LibraryIndex/Items/ItemFacts.h"
#include "LibraryIndex/Items/LibraryChanges.h"
#include "LibraryIndex/Items/LibraryFolders.h"
#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/LibraryIndexError.h"
#include "LibraryIndex/Sidecars/LibrarySidecar.h"
#include "LibraryIndex/Store/IngestedFile.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Text/Uuid.h"
#include "Understanding/Jobs/UnderstandingJobKind.h"

namespace quorvel {

class IndexerStore {
 public:
  using Date = LibrarySidecar::Date;
  using Ingested = IngestedFile;

  virtual ~IndexerStore() = default;

  // The folders the store compares with its index now.
  virtual Task<LibraryFolders> folders() = 0;
  virtual Task<Expected<void, LibraryIndexError>> openIndex() = 0;
  virtual Task<Expected<LibraryChanges, LibraryIndexError>> reconcile() = 0;
  virtual Task<Expected<LibraryChanges, LibraryIndexError>> changeFolders(LibraryFolders folders) = 0;
  // Newest first: the items with a reading of their kind not done (a failed one only when asked).
  virtual Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> itemsToRead(bool includingFailed) = 0;
  virtual Task<Expected<std::optional<LibraryItem>, LibraryIndexError>> item(Uuid id) = 0;
  virtual Task<Expected<void, LibraryIndexError>> forgetReadings(Uuid item) = 0;
  // True when the state was written.
  virtual Task<Expected<bool, LibraryIndexError>> setIndexing(IndexingState state, UnderstandingJobKind kind, Uuid item,
                                                              bool force) = 0;
  // The lowest series part not read yet; nothing without a sidecar, for no series, or when all are read.
  virtual Task<std::optional<std::int64_t>> nextSeriesPart(Uuid item) = 0;
  virtual Task<Expected<Ingested, LibraryIndexError>> ingestFile(std::filesystem::path url, std::optional<Uuid> id,
                                                                 ItemFacts facts) = 0;
  virtual Task<Expected<void, LibraryIndexError>> recordingStarted(Uuid id, Date at,
                                                                   std::optional<std::string> appName) = 0;
  // Whether anything lies at the path, asked on the store's executor.
  virtual Task<bool> hasFile(std::filesystem::path url) = 0;
  // In one turn of the store: with the index open, an item whose sidecar holds no transcript and no
  // pending transcript state gets the state pending in sidecar and row, and is broadcast as updated.
  // True when it was written; any failure leaves the item as it was.
  virtual Task<bool> setTranscriptPending(Uuid item) = 0;
};

}  // namespace quorvel
