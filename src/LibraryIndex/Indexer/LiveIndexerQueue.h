/*
 * Lets the indexer work against IndexerQueue while the jobs themselves live in the application's
 * UnderstandingJobQueue. The adapter has no state beyond its pointer to that queue.
 */
#pragma once
// The indexer's view of the application's understanding job queue.
#include <memory>

#include "LibraryIndex/Indexer/IndexerQueue.h"
#include "Understanding/Jobs/UnderstandingJobQueue.h"

namespace quorvel {

class LiveIndexerQueue final : public IndexerQueue {
 public:
  explicit LiveIndexerQueue(std::shared_ptr<UnderstandingJobQueue> queue);

  Task<void> start() override;
  UnderstandingQueueSnapshot snapshot() const override;
  AsyncStream<UnderstandingQueueSnapshot> updates() override;
  Task<std::optional<Uuid>> enqueueUnlessStored(UnderstandingJobKind kind, Uuid item, std::filesystem::path file,
                                                std::optional<std::string> language, std::optional<std::int64_t> part,
                                                bool retryingFailed) override;
  Task<void> cancelJobs(Uuid forItem) override;
  Task<void> retryWaiting(std::optional<TranscriptionUnavailable> reason) override;
  Task<void> finishForTermination() override;

 private:
  // Shared ownership keeps the queue alive for as long as this adapter exists. It must not be
  // null, because the methods dereference it without a check.
  std::shared_ptr<UnderstandingJobQueue> queue_;
};

}  // namespace quorvel
