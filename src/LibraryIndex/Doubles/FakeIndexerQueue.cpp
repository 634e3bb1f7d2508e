/*
 * Answers the indexer from canned state while noting its calls, with all tables behind one mutex.
 * A snapshot given to publish is stored for snapshot and sent to the streams that updates handed
 * out, until finishForTermination empties the listener table and ends them. Streams are fed and
 * finished only after the mutex is released.
 */
#include "LibraryIndex/Doubles/FakeIndexerQueue.h"

#include <utility>

namespace quorvel {

void FakeIndexerQueue::record(std::string call) {
  const std::lock_guard guard(lock_);
  calls_.push_back(std::move(call));
}

Task<void> FakeIndexerQueue::start() {
  record("start");
  co_return;
}

UnderstandingQueueSnapshot FakeIndexerQueue::snapshot() const {
  const std::lock_guard guard(lock_);
  return current_;
}

AsyncStream<UnderstandingQueueSnapshot> FakeIndexerQueue::updates() {
  auto [stream, feed] = AsyncStream<UnderstandingQueueSnapshot>::make();
  const std::lock_guard guard(lock_);
  // Appended directly because lock_ is already held here and is not recursive; record would lock
  // it a second time.
  calls_.push_back("updates");
  // The stream starts empty: it gets later publishes, not the current snapshot.
  listeners_.emplace(Uuid::random(), feed);
  return std::move(stream);
}

Task<std::optional<Uuid>> FakeIndexerQueue::enqueueUnlessStored(UnderstandingJobKind kind, Uuid item,
                                                                std::filesystem::path file,
                                                                std::optional<std::string> language,
                                                                std::optional<std::int64_t> part, bool retryingFailed) {
  {
    const std::lock_guard guard(lock_);
    calls_.push_back("enqueue " + std::string(toString(kind)) + " " + item.text());
    // Added under the same lock as the call text, so both lists keep the same order of jobs.
    enqueued_.push_back({kind, item, std::move(file), std::move(language), part, retryingFailed});
  }
  // A fresh id every time, so a repeated job is recorded again and nullopt never comes back.
  co_return Uuid::random();
}

Task<void> FakeIndexerQueue::cancelJobs(Uuid forItem) {
  record("cancelJobs " + forItem.text());
  co_await cancelling.pass();
}

Task<void> FakeIndexerQueue::retryWaiting(std::optional<TranscriptionUnavailable> reason) {
  record(reason ? "retryWaiting " + std::string(toString(*reason)) : "retryWaiting");
  co_return;
}

Task<void> FakeIndexerQueue::finishForTermination() {
  std::map<Uuid, AsyncStream<UnderstandingQueueSnapshot>::Continuation> ended;
  {
    const std::lock_guard guard(lock_);
    calls_.push_back("finishForTermination");
    // Swapping leaves the table empty, so a second call finds no stream to finish.
    ended.swap(listeners_);
  }
  for (const auto& entry : ended) entry.second.finish();
  co_return;
}

void FakeIndexerQueue::publish(UnderstandingQueueSnapshot snapshot) {
  std::map<Uuid, AsyncStream<UnderstandingQueueSnapshot>::Continuation> listeners;
  {
    const std::lock_guard guard(lock_);
    current_ = snapshot;
    // Copied so that yielding needs no lock and a listener may call back into the queue.
    listeners = listeners_;
  }
  for (const auto& entry : listeners) entry.second.yield(snapshot);
}

std::vector<std::string> FakeIndexerQueue::calls() const {
  const std::lock_guard guard(lock_);
  return calls_;
}

std::vector<FakeIndexerQueue::Enqueued> FakeIndexerQueue::enqueued() const {
  const std::lock_guard guard(lock_);
  return enqueued_;
}

}  // namespace quorvel
