#pragma once
// The one object through which the indexer, the understanding queue and the library's services reach
// the library: it owns the index database and every sidecar of both library folders, keeps the index
// caught up with the sidecars and reconciled with the folders, takes in captures, keeps readings,
// answers queries and broadcasts what changed.
//
// An actor: its state lives in an IsolatedLibraryStore that only its own serial executor
// ("LibraryIndex.store", utility priority) touches. Every operation below is one turn on that
// executor: it runs start to end without suspension, in the order callers reach the store, and the
// caller resumes on its own executor. `turn` runs several steps as one turn, with nothing else in
// between (read a sidecar, rewrite it, broadcast).
//
// Made only through `make`, since change streams hold the store weakly. The store lives as long as
// its holders and any operation under way; its streams end when it goes.
//
//   auto store = LibraryStore::make(configuration);
//   auto opened = co_await store->open();                 // Expected<LibraryChanges, LibraryIndexError>
//   auto changes = co_await store->changes();             // AsyncStream<LibraryChanges>
//   auto filed = co_await store->ingestFile(url, std::nullopt, ItemFacts{.createdAt = capturedAt});
//   co_await store->turn([&](IsolatedLibraryStore& isolated) { ... });
//
// The isolated store stays out of this header, so that callers do not compile the database and the
// sidecar folders; code that takes a turn includes "LibraryIndex/Store/IsolatedLibraryStore.h".
#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "LibraryIndex/Items/IndexingState.h"
#include "LibraryIndex/Items/ItemFacts.h"
#include "LibraryIndex/Items/LibraryChanges.h"
#include "LibraryIndex/Items/LibraryFilter.h"
#include "LibraryIndex/Items/LibraryFolders.h"
#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/LibraryIndexError.h"
#include "LibraryIndex/Search/SearchHit.h"
#include "LibraryIndex/Sidecars/LibrarySidecar.h"
#include "LibraryIndex/Store/IngestedFile.h"
#include "LibraryIndex/Store/LibraryStoreConfiguration.h"
#include "LibraryIndex/Store/StoredSidecar.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "Understanding/Jobs/UnderstandingResultStoring.h"

namespace quorvel {

class IsolatedLibraryStore;

class LibraryStore final : public UnderstandingResultStoring, public std::enable_shared_from_this<LibraryStore> {
  struct Passkey {
    explicit Passkey() = default;
  };

 public:
  using Configuration = LibraryStoreConfiguration;
  using Date = LibrarySidecar::Date;
  using StoredSidecar = quorvel::StoredSidecar;
  using Ingested = IngestedFile;

  static constexpr double defaultOrphanRetention = LibraryStoreConfiguration::defaultOrphanRetention;
  // The code of the `failed` error that `store` raises when it cannot write.
  static constexpr std::int64_t storeFailureCode = UnderstandingError::storeCode;
  static constexpr std::string_view queueLabel = "LibraryIndex.store";
  // Each change stream keeps at most this many values its consumer has not taken; the oldest goes.
  static constexpr std::size_t changeBuffer = 64;

  // A new store, not open, without listeners.
  static std::shared_ptr<LibraryStore> make(Configuration configuration);
  LibraryStore(Passkey, Configuration configuration);
  ~LibraryStore() override;

  SerialExecutor& executor() const { return *queue_; }

  // Runs `steps` with the store's state as one turn and gives what it gives.
  template <class Steps>
  requires std::invocable<Steps&, IsolatedLibraryStore&> Task<std::invoke_result_t<Steps&, IsolatedLibraryStore&>> turn(
      Steps steps);

  // --- Opening and comparing with the folders (see IsolatedLibraryStore for each rule) ---

  Task<LibraryFolders> folders();
  Task<Expected<void, LibraryIndexError>> openIndex();
  Task<Expected<LibraryChanges, LibraryIndexError>> open();
  Task<Expected<LibraryChanges, LibraryIndexError>> rebuild();
  Task<Expected<LibraryChanges, LibraryIndexError>> changeFolders(LibraryFolders folders);
  Task<Expected<LibraryChanges, LibraryIndexError>> reconcile();
  // After every operation already asked for; the store is not opened again.
  Task<void> close();

  // --- Taking in files and recordings ---

  Task<Expected<Ingested, LibraryIndexError>> ingestFile(std::filesystem::path url, std::optional<Uuid> id,
                                                         ItemFacts facts);
  Task<Expected<void, LibraryIndexError>> recordingStarted(Uuid id, Date at, std::optional<std::string> appName);
  Task<std::optional<StoredSidecar>> readSidecar(Uuid id);
  Task<Expected<void, LibraryIndexError>> writeSidecarAndRow(LibrarySidecar sidecar, LibraryFolder folder);
  Task<bool> hasFile(std::filesystem::path url);

  // --- Readings (the understanding queue's result store) and reading states ---

  Task<bool> hasResult(UnderstandingJobKind kind, Uuid forItem) override;
  Task<bool> hasResult(UnderstandingJobKind kind, Uuid forItem, std::optional<std::int64_t> part) override;
  Task<Expected<void, UnderstandingError>> store(UnderstandingResult result, UnderstandingJob job) override;
  Task<std::optional<std::int64_t>> nextSeriesPart(Uuid item);
  Task<Expected<void, LibraryIndexError>> forgetReadings(Uuid item);
  Task<Expected<bool, LibraryIndexError>> setIndexing(IndexingState state, UnderstandingJobKind kind, Uuid item,
                                                      bool force);

  // --- Queries ---

  Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> items(LibraryFilter filter, std::int64_t limit,
                                                                    std::int64_t offset);
  Task<Expected<std::int64_t, LibraryIndexError>> count(LibraryFilter filter);
  Task<Expected<std::optional<LibraryItem>, LibraryIndexError>> item(Uuid id);
  Task<std::optional<LibrarySidecar>> sidecar(Uuid id);
  Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> itemsToRead(bool includingFailed);
  Task<Expected<std::vector<SearchHit>, LibraryIndexError>> search(std::string typed, LibraryFilter filter,
                                                                   std::int64_t limit);

  // --- Changes ---

  // A stream of every later broadcast, for one consumer. The store never ends it; when its consumer
  // drops it or is cancelled, the listener is removed on the store's executor, if the store still exists.
  Task<AsyncStream<LibraryChanges>> changes();
  Task<void> broadcast(LibraryChanges changes);
  Task<std::size_t> listenerCount();

 private:
  static void dropListener(const std::weak_ptr<LibraryStore>& store, const Uuid& key);

  // Declared before the queue, so that the queue, which finishes its jobs when it goes, goes first.
  std::unique_ptr<IsolatedLibraryStore> isolated_;
  std::unique_ptr<SerialExecutor> queue_;
};

template <class Steps>
requires std::invocable<Steps&, IsolatedLibraryStore&> Task<std::invoke_result_t<Steps&, IsolatedLibraryStore&>>
LibraryStore::turn(Steps steps) {
  using Result = std::invoke_result_t<Steps&, IsolatedLibraryStore&>;
  std::shared_ptr<LibraryStore> self = shared_from_this();
  SerialExecutor& queue = *self->queue_;
  auto work = [self, steps = std::move(steps)]() mutable -> Result { return steps(*self->isolated_); };
  if constexpr (std::is_void_v<Result>) {
    co_await runOn(queue, std::move(work));
  } else {
    co_return co_await runOn(queue, std::move(work));
  }
}

}  // namespace quorvel
