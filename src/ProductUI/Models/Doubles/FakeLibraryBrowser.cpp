/*
 * Keeps items in a map under one mutex and serves listings from a sorted copy that is built on
 * demand. put(), remove() and lookAgain() edit the map and drop that copy under the lock, then
 * release it and pass the change to emit(), which sends it to the registered streams. The release
 * matters: emit() takes the same non-recursive mutex, so calling it with the lock held would
 * deadlock.
 */
#include "ProductUI/Models/Doubles/FakeLibraryBrowser.h"

#include <algorithm>
#include <utility>

#include "ProductUI/Models/Library/LibraryListOrder.h"

namespace quorvel {

FakeLibraryBrowser::FakeLibraryBrowser(const std::vector<LibraryItem>& items, std::optional<LibraryIndexError> error)
    : failure_(error) {
  for (const auto& item : items) stored_.try_emplace(item.id, item);
}

// The caller must hold lock_, and the reference is good only until a change resets the sorted
// copy, so callers copy from it before unlocking.
const std::vector<LibraryItem>& FakeLibraryBrowser::ordered() const {
  if (!ordered_) {
    std::vector<LibraryItem> all;
    all.reserve(stored_.size());
    for (const auto& [id, item] : stored_) all.push_back(item);
    std::sort(all.begin(), all.end(), LibraryListOrder::comesBefore);
    ordered_ = std::move(all);
  }
  return *ordered_;
}

Task<Expected<std::vector<LibraryItem>, LibraryIndexError>> FakeLibraryBrowser::items(std::int64_t limit) {
  std::vector<LibraryItem> all;
  {
    std::lock_guard lock(lock_);
    // Counted before the error check, so failed requests count as well.
    ++listRequests_;
    if (failure_) co_return unexpected(*failure_);
    const std::vector<LibraryItem>& sorted = ordered();
    // A negative limit becomes 0 before the unsigned cast, which would otherwise turn it into a
    // huge count. With 3 items, a limit of 50 gives 3 and -1 gives none.
    const auto count =
        std::min<std::uint64_t>(sorted.size(), static_cast<std::uint64_t>(std::max<std::int64_t>(limit, 0)));
    all.assign(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count));
  }
  co_return std::move(all);
}

Task<std::optional<LibraryItem>> FakeLibraryBrowser::item(Uuid id) {
  std::optional<LibraryItem> found;
  {
    std::lock_guard lock(lock_);
    ++itemRequests_;
    if (const auto stored = stored_.find(id); stored != stored_.end()) found = stored->second;
  }
  co_return std::move(found);
}

Task<AsyncStream<LibraryChanges>> FakeLibraryBrowser::changes() {
  auto [stream, feed] = AsyncStream<LibraryChanges>::make(StreamBuffering::unbounded());
  const Uuid id = Uuid::random();
  // The browser owns the feed and the feed owns this handler, so a strong reference here would
  // keep the browser alive in a cycle.
  feed.setOnTermination([browser = weak_from_this(), id](StreamTermination) {
    if (const auto self = browser.lock()) {
      std::lock_guard lock(self->lock_);
      self->listeners_.erase(id);
    }
  });
  {
    std::lock_guard lock(lock_);
    listeners_.emplace(id, std::move(feed));
  }
  co_return std::move(stream);
}

Task<void> FakeLibraryBrowser::lookAgain() {
  std::vector<Uuid> removed;
  {
    std::lock_guard lock(lock_);
    ++looks_;
    for (const Uuid& id : goneFiles_) {
      if (stored_.erase(id) > 0) removed.push_back(id);
    }
    // Identifiers that matched no stored item are forgotten too, so they cannot remove an item put
    // later under the same one.
    goneFiles_.clear();
    if (!removed.empty()) ordered_.reset();
  }
  if (!removed.empty()) emit(LibraryChanges{.removed = removed});
  co_return;
}

void FakeLibraryBrowser::put(const LibraryItem& item) {
  bool isNew = false;
  {
    std::lock_guard lock(lock_);
    // Asked before the insertion, after which the identifier would be present either way.
    isNew = !stored_.contains(item.id);
    stored_.insert_or_assign(item.id, item);
    ordered_.reset();
  }
  emit(isNew ? LibraryChanges{.added = {item.id}} : LibraryChanges{.updated = {item.id}});
}

void FakeLibraryBrowser::remove(const std::vector<Uuid>& ids) {
  std::vector<Uuid> removed;
  {
    std::lock_guard lock(lock_);
    for (const Uuid& id : ids) {
      // A repeated identifier erases nothing the second time, so it is reported once.
      if (stored_.erase(id) > 0) removed.push_back(id);
    }
    if (!removed.empty()) ordered_.reset();
  }
  if (!removed.empty()) emit(LibraryChanges{.removed = removed});
}

void FakeLibraryBrowser::fileGone(const Uuid& id) {
  std::lock_guard lock(lock_);
  goneFiles_.insert(id);
}

void FakeLibraryBrowser::setError(std::optional<LibraryIndexError> error) {
  std::lock_guard lock(lock_);
  failure_ = error;
}

void FakeLibraryBrowser::emit(const LibraryChanges& changes) {
  std::vector<AsyncStream<LibraryChanges>::Continuation> feeds;
  {
    std::lock_guard lock(lock_);
    // The feeds are copied so that they are fed with the lock free; a termination handler needs
    // that lock. A stream registered after this copy misses the change.
    for (const auto& [id, feed] : listeners_) feeds.push_back(feed);
  }
  for (const auto& feed : feeds) feed.yield(changes);
}

void FakeLibraryBrowser::finish() {
  std::map<Uuid, AsyncStream<LibraryChanges>::Continuation> listeners;
  {
    std::lock_guard lock(lock_);
    // Emptied first and finished unlocked, because each termination handler takes lock_ itself; it
    // then finds no entry left to erase.
    listeners.swap(listeners_);
  }
  for (const auto& [id, feed] : listeners) feed.finish();
}

std::vector<LibraryItem> FakeLibraryBrowser::storedItems() const {
  std::lock_guard lock(lock_);
  return ordered();
}

std::size_t FakeLibraryBrowser::listenerCount() const {
  std::lock_guard lock(lock_);
  return listeners_.size();
}

std::int64_t FakeLibraryBrowser::lookCount() const {
  std::lock_guard lock(lock_);
  return looks_;
}

std::int64_t FakeLibraryBrowser::listRequestCount() const {
  std::lock_guard lock(lock_);
  return listRequests_;
}

std::int64_t FakeLibraryBrowser::itemRequestCount() const {
  std::lock_guard lock(lock_);
  return itemRequests_;
}

}  // namespace quorvel
