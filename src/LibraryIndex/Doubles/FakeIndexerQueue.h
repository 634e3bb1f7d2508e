#pragma once
// An understanding queue for the indexer's tests: it runs nothing, records every call in order, and
// publishes the snapshots the test gives it. Thread-safe.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "LibraryIndex/Indexer/IndexerQueue.h"

namespace quorvel {

class FakeIndexerQueue final : public IndexerQueue {
 public:
  struct Enqueued {
    UnderstandingJobKind kind = UnderstandingJobKind::shotText;
    Uuid item;
    std::filesystem::path file;
    std::optional<std::string> language;
    std::optional<std::int64_t> part;
    bool retryingFailed = false;
    bool operator==(const Enqueued&) const = default;
  };

  Task<void> start() override;
  UnderstandingQueueSnapshot snapshot() const override;
  AsyncStream<UnderstandingQueueSnapshot> updates() override;
  Task<std::optional<Uuid>> enqueueUnlessStored(UnderstandingJobKind kind, Uuid item, std::filesystem::path file,
                                                std::optional<std::string> language, std::optional<std::int64_t> part,
                                                bool retryingFailed) override;
  Task<void> cancelJobs(Uuid forItem) override;
  Task<void> retryWaiting(std::optional<TranscriptionUnavailable> reason) override;
  // Ends every update stream.
  Task<void> finishForTermination() override;

  // Becomes the current snapshot and goes to every update stream.
  void publish(UnderstandingQueueSnapshot snapshot);

  // Every call in order, as "start", "updates", "enqueue <kind> <item>", "cancelJobs <item>",
  // "retryWaiting <reason>", "finishForTermination" (items by their UUID text); `snapshot` is not one.
  std::vector<std::string> calls() const;
  std::vector<Enqueued> enqueued() const;

  // Holds the calls of `cancelJobs` after they were recorded.
  HeldCalls cancelling;

 private:
  void record(std::string call);

  mutable std::mutex lock_;
  UnderstandingQueueSnapshot current_;
  std::map<Uuid, AsyncStream<UnderstandingQueueSnapshot>::Continuation> listeners_;
  std::vector<std::string> calls_;
  std::vector<Enqueued> enqueued_;
};

}  // namespace quorvel
