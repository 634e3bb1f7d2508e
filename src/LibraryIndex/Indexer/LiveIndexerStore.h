/*
 * Gives the indexer its store interface on top of the application's LibraryStore. Most operations
 * report failure through Expected; nextSeriesPart, hasFile and setTranscriptPending answer with a
 * plain optional or bool, so their callers see no error value.
 */
#pragma once
// The indexer's view of the application's library store.
#include <memory>

#include "LibraryIndex/Indexer/IndexerStore.h"
#include "LibraryIndex/Store/LibraryStore.h"

namespace quorvel {

class LiveIndexerStore final : public IndexerStore {
 public:
  explicit LiveIndexerStore(std::shared_ptr<LibraryStore> store);

  Task<LibraryFolders> folders() override;
  Task<Expected<void, LibraryIndexError>> openIndex() override;
  Task<Expected<LibraryChanges, LibraryIndexError>> reconcile() override;
  Task<Expected<LibraryChanges, LibraryIndexError>> changeFolders(LibraryFolders folders) override;
  Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> itemsToRead(bool includingFailed) override;
  Task<Expected<std::optional<LibraryItem>, LibraryIndexError>> item(Uuid id) override;
  Task<Expected<void, LibraryIndexError>> forgetReadings(Uuid item) override;
  Task<Expected<bool, LibraryIndexError>> setIndexing(IndexingState state, UnderstandingJobKind kind, Uuid item,
                                                      bool force) override;
  Task<std::optional<std::int64_t>> nextSeriesPart(Uuid item) override;
  Task<Expected<Ingested, LibraryIndexError>> ingestFile(std::filesystem::path url, std::optional<Uuid> id,
                                                         ItemFacts facts) override;
  Task<Expected<void, LibraryIndexError>> recordingStarted(Uuid id, Date at,
                                                           std::optional<std::string> appName) override;
  Task<bool> hasFile(std::filesystem::path url) override;
  // True only when the transcript state was changed to pending and written. False covers a store
  // that is not open, a sidecar that could not be read, a transcript already pending or present,
  // and a failed write, and the caller cannot tell these apart.
  Task<bool> setTranscriptPending(Uuid item) override;

 private:
  // Must not be null, since calls go through it unchecked; holding a share keeps the store alive
  // while the indexer uses it.
  std::shared_ptr<LibraryStore> store_;
};

}  // namespace quorvel
