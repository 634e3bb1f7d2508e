/*
 * Appends each stored result to one list under a mutex and answers lookups from that list. Storing
 * twice for the same kind and item keeps both entries. A set error affects storing alone; lookups
 * go on answering from what was kept before.
 */
#include "Understanding/Doubles/InMemoryResultStore.h"

#include <algorithm>
#include <utility>

namespace quorvel {

void InMemoryResultStore::setError(std::optional<UnderstandingError> error) {
  std::lock_guard lock(mutex_);
  error_ = error;
}

std::vector<InMemoryResultStore::Stored> InMemoryResultStore::stored() const {
  std::lock_guard lock(mutex_);
  return stored_;
}

std::optional<UnderstandingResult> InMemoryResultStore::result(UnderstandingJobKind of, const Uuid& forItem) const {
  std::lock_guard lock(mutex_);
  // Walks from the back, so the first match is the entry stored last.
  const auto newest = std::find_if(stored_.rbegin(), stored_.rend(), [&](const Stored& stored) {
    return stored.job.kind == of && stored.job.item == forItem;
  });
  if (newest == stored_.rend()) return std::nullopt;
  return newest->result;
}

Task<bool> InMemoryResultStore::hasResult(UnderstandingJobKind kind, Uuid forItem) {
  // Takes no lock here, because result() locks the same mutex, which is not recursive.
  co_return result(kind, forItem).has_value();
}

Task<Expected<void, UnderstandingError>> InMemoryResultStore::store(UnderstandingResult result, UnderstandingJob job) {
  std::lock_guard lock(mutex_);
  if (error_) co_return unexpected(*error_);
  stored_.push_back({std::move(job), std::move(result)});
  co_return Expected<void, UnderstandingError>{};
}

}  // namespace quorvel
