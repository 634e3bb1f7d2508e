/*
 * Keeps one document per standardized picture path, so seed(), save() and document() meet on the
 * same entry when their paths standardize alike. One mutex guards the state, and the getters
 * return copies made under it. A save first waits, then checks for a failure, then records the
 * document and updates the map.
 */
#include "Markup/Doubles/InMemoryMarkupStore.h"

#include <chrono>
#include <thread>

#include "Library/StandardizedPath.h"

namespace quorvel {

void InMemoryMarkupStore::seed(const MarkupDocument& document, const std::filesystem::path& picture) {
  std::lock_guard lock(lock_);
  documents_.insert_or_assign(standardizedPath(picture), document);
}

void InMemoryMarkupStore::delaySaves(double seconds) {
  std::lock_guard lock(lock_);
  delay_ = seconds;
}

void InMemoryMarkupStore::setFailure(std::optional<MarkupStoreError> failure) {
  std::lock_guard lock(lock_);
  failure_ = failure;
}

std::map<std::filesystem::path, MarkupDocument> InMemoryMarkupStore::documents() const {
  std::lock_guard lock(lock_);
  return documents_;
}

std::vector<MarkupDocument> InMemoryMarkupStore::history() const {
  std::lock_guard lock(lock_);
  return history_;
}

int InMemoryMarkupStore::mainThreadSaves() const {
  std::lock_guard lock(lock_);
  return mainThreadSaves_;
}

std::optional<MarkupDocument> InMemoryMarkupStore::document(const std::filesystem::path& picture) const {
  std::lock_guard lock(lock_);
  const auto found = documents_.find(standardizedPath(picture));
  if (found == documents_.end()) return std::nullopt;
  return found->second;
}

Expected<std::optional<Uuid>, MarkupStoreError> InMemoryMarkupStore::save(const MarkupDocument& document,
                                                                          const std::filesystem::path& picture,
                                                                          const std::optional<Uuid>& identity) {
  double delay = 0;
  {
    // The delay is copied out so that the sleep runs without the lock; otherwise a slow save would
    // hold up document() and the getters.
    std::lock_guard lock(lock_);
    delay = delay_;
  }
  if (delay > 0) std::this_thread::sleep_for(std::chrono::duration<double>(delay));
  std::lock_guard lock(lock_);
  // Read after the wait, so a failure set while a save sleeps still stops it.
  if (failure_) return unexpected(*failure_);
  history_.push_back(document);
  if (main_.isCurrent()) ++mainThreadSaves_;
  const std::filesystem::path key = standardizedPath(picture);
  if (document.isEmpty()) {
    documents_.erase(key);
  } else {
    documents_.insert_or_assign(key, document);
  }
  return identity;
}

}  // namespace quorvel
