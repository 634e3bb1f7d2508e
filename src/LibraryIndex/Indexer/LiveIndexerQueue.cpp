/*
 * Hands each call of the indexer's queue interface to one shared UnderstandingJobQueue and returns
 * that queue's own task, stream or snapshot. Nothing is cached, translated or awaited here, so
 * order, duplicates and failures are settled by the queue alone.
 */
#include "LibraryIndex/Indexer/LiveIndexerQueue.h"

#include <utility>

namespace quorvel {

LiveIndexerQueue::LiveIndexerQueue(std::shared_ptr<UnderstandingJobQueue> queue) : queue_(std::move(queue)) {}

Task<void> LiveIndexerQueue::start() { return queue_->start(); }

UnderstandingQueueSnapshot LiveIndexerQueue::snapshot() const { return queue_->snapshot(); }

AsyncStream<UnderstandingQueueSnapshot> LiveIndexerQueue::updates() { return queue_->updates(); }

Task<std::optional<Uuid>> LiveIndexerQueue::enqueueUnlessStored(UnderstandingJobKind kind, Uuid item,
                                                                std::filesystem::path file,
                                                                std::optional<std::string> language,
                                                                std::optional<std::int64_t> part, bool retryingFailed) {
  // The path and the language arrive by value and are moved on, so neither may be used here after
  // this call. An absent identifier reaches the caller just as a present one does.
  return queue_->enqueueUnlessStored(kind, item, std::move(file), std::move(language), part, retryingFailed);
}

Task<void> LiveIndexerQueue::cancelJobs(Uuid forItem) { return queue_->cancelJobs(forItem); }

Task<void> LiveIndexerQueue::retryWaiting(std::optional<TranscriptionUnavailable> reason) {
  return queue_->retryWaiting(reason);
}

Task<void> LiveIndexerQueue::finishForTermination() { return queue_->finishForTermination(); }

}  // namespace quorvel
