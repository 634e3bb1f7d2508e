#pragma once
// A library store for the indexer's tests: items in a table, the comparisons with the folders given
// by the test, every call recorded in order. The index is closed until `openIndex` succeeds, and the
// calls that need it report `notOpen` meanwhile. Thread-safe.
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "LibraryIndex/Indexer/IndexerStore.h"

namespace quorvel {

class FakeIndexerStore final : public IndexerStore {
 public:
  explicit FakeIndexerStore(LibraryFolders folders = LibraryFolders("/Library/Pictures", "/Library/Movies"));

  Task<LibraryFolders> folders() override;
  Task<Expected<void, LibraryIndexError>> openIndex() override;
  // The oldest change batch given by `willReconcile`, or no changes.
  Task<Expected<LibraryChanges, LibraryIndexError>> reconcile() override;
  Task<Expected<LibraryChanges, LibraryIndexError>> changeFolders(LibraryFolders folders) override;
  Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> itemsToRead(bool includingFailed) override;
  Task<Expected<std::optional<LibraryItem>, LibraryIndexError>> item(Uuid id) override;
  // Drops every state of the item.
  Task<Expected<void, LibraryIndexError>> forgetReadings(Uuid item) override;
  // The store's rules: a kind with a result changes only to done; without force, pending replaces only
  // off or no state.
  Task<Expected<bool, LibraryIndexError>> setIndexing(IndexingState state, UnderstandingJobKind kind, Uuid item,
                                                      bool force) override;
  Task<std::optional<std::int64_t>> nextSeriesPart(Uuid item) override;
  // The answer given by `willIngest` for the file, else the item at that file (a new screenshot
  // item, with the id asked for if any, when there is none), unchanged.
  Task<Expected<Ingested, LibraryIndexError>> ingestFile(std::filesystem::path url, std::optional<Uuid> id,
                                                         ItemFacts facts) override;
  Task<Expected<void, LibraryIndexError>> recordingStarted(Uuid id, Date at,
                                                           std::optional<std::string> appName) override;
  Task<bool> hasFile(std::filesystem::path url) override;
  Task<bool> setTranscriptPending(Uuid item) override;

  // --- What the store holds ---
  void put(LibraryItem item);
  void remove(const Uuid& id);
  std::optional<LibraryItem> stored(const Uuid& id) const;
  // The kinds whose result the item's sidecar holds.
  void keepResult(const Uuid& item, UnderstandingJobKind kind);
  // Nothing: no sidecar, no series, or every part read.
  void setNextSeriesPart(const Uuid& item, std::optional<std::int64_t> part);
  // Files for `hasFile`; none exists unless added.
  void addFile(const std::filesystem::path& file);

  // --- How it answers ---
  // Until cleared, openIndex (and changeFolders) fail with the error; the index stays closed.
  void failOpening(std::optional<LibraryIndexError> error);
  void failReconcile(std::optional<LibraryIndexError> error);
  void failSetIndexing(std::optional<LibraryIndexError> error);
  void willReconcile(LibraryChanges changes);
  void willIngest(const std::filesystem::path& file, Ingested answer);

  // Every call in order, as "<operation> <argument>...": "openIndex", "reconcile", "folders",
  // "changeFolders", "itemsToRead <flag>", "item <id>", "forgetReadings <id>",
  // "setIndexing <state> <kind> <id> <force>", "nextSeriesPart <id>", "ingestFile <path>",
  // "recordingStarted <id>", "hasFile <path>", "setTranscriptPending <id>" (flags as true/false).
  std::vector<std::string> calls() const;
  std::vector<ItemFacts> ingestedFacts() const;

  // Holds the calls of `openIndex` after they were recorded.
  HeldCalls opening;

 private:
  void record(std::string call);
  bool isOpen() const;

  mutable std::mutex lock_;
  LibraryFolders folders_;
  bool open_ = false;
  std::map<Uuid, LibraryItem> items_;
  std::set<std::pair<Uuid, UnderstandingJobKind>> results_;
  std::map<Uuid, std::int64_t> nextParts_;
  std::set<std::filesystem::path> files_;
  std::optional<LibraryIndexError> openingError_;
  std::optional<LibraryIndexError> reconcileError_;
  std::optional<LibraryIndexError> setIndexingError_;
  std::deque<LibraryChanges> reconciles_;
  std::map<std::filesystem::path, Ingested> ingests_;
  std::vector<std::string> calls_;
  std::vector<ItemFacts> ingestedFacts_;
};

}  // namespace quorvel
