/*
 * Serves thumbnails from a map and, on a miss, loads them from the source through a limited number
 * of slots. load() looks in the map, takes a slot with enter(), looks again, asks the source and
 * stores the result if the picture's revision still stands. A slot is given up through leave(),
 * which wakes the oldest waiter if there is one. Entries, byte count, use clock and slot count are
 * plain members without locks, so calls must stay on one executor.
 */
#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/HashCombine.h"

namespace quorvel {

// Covers the same fields as the defaulted equality; a field left out here would only cost
// collisions.
std::size_t LibraryThumbnailCache::KeyHash::operator()(const Key& key) const noexcept {
  std::size_t seed = std::hash<Uuid>{}(key.id);
  hashCombine(seed, std::hash<std::int64_t>{}(key.sizeBytes));
  hashCombine(seed, std::hash<std::int64_t>{}(key.maxPixelSize));
  hashCombine(seed, std::hash<std::int64_t>{}(key.revision));
  return seed;
}

std::shared_ptr<LibraryThumbnailCache> LibraryThumbnailCache::make(std::shared_ptr<LibraryThumbnailing> source,
                                                                   std::int64_t byteLimit, std::int64_t countLimit,
                                                                   std::int64_t concurrency) {
  // The constructor is private, so make_shared cannot reach it. Shared ownership is required,
  // because thumbnail() calls shared_from_this().
  return std::shared_ptr<LibraryThumbnailCache>(
      new LibraryThumbnailCache(std::move(source), byteLimit, countLimit, concurrency));
}

LibraryThumbnailCache::LibraryThumbnailCache(std::shared_ptr<LibraryThumbnailing> source, std::int64_t byteLimit,
                                             std::int64_t countLimit, std::int64_t concurrency)
    : source_(std::move(source)),
      byteLimit_(std::max<std::int64_t>(0, byteLimit)),
      countLimit_(std::max<std::int64_t>(0, countLimit)),
      concurrency_(std::max<std::int64_t>(1, concurrency)) {}

LibraryThumbnailCache::Key LibraryThumbnailCache::key(const LibraryItem& item, std::int64_t maxPixelSize) const {
  return Key{item.id, item.sizeBytes, maxPixelSize, revisions_.revision(item.id)};
}

std::optional<LibraryThumbnail> LibraryThumbnailCache::hit(const Key& key) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return std::nullopt;
  // The clock only rises, so the smallest lastUse marks the entry longest unused.
  found->second.lastUse = ++clock_;
  return found->second.thumbnail;
}

std::optional<LibraryThumbnail> LibraryThumbnailCache::cached(const LibraryItem& item, std::int64_t maxPixelSize) {
  return hit(key(item, maxPixelSize));
}

Task<std::optional<LibraryThumbnail>> LibraryThumbnailCache::thumbnail(LibraryItem item, std::int64_t maxPixelSize) {
  return load(shared_from_this(), std::move(item), maxPixelSize);
}

Task<std::optional<LibraryThumbnail>> LibraryThumbnailCache::load(std::shared_ptr<LibraryThumbnailCache> cache,
                                                                  LibraryItem item, std::int64_t maxPixelSize) {
  if (std::optional<LibraryThumbnail> held = cache->cached(item, maxPixelSize)) co_return held;
  co_await cache->enter();
  if (isCancelled()) {
    // A cancelled load still received a slot and must pass it on, or the waiters behind it would
    // stall.
    cache->leave();
    co_return std::nullopt;
  }
  // Another load may have stored it while this one waited.
  if (std::optional<LibraryThumbnail> held = cache->cached(item, maxPixelSize)) {
    cache->leave();
    co_return held;
  }
  // Taken after the wait, so a revision that rose meanwhile is already in the key.
  const Key asked = cache->key(item, maxPixelSize);
  // The source and this load share the place: if the source hands it on early, the call at the end
  // does nothing, so the slot is not given up twice.
  const LibraryLoadingPlace place([cache] { cache->leave(); });
  std::optional<LibraryThumbnail> made = co_await cache->source_->thumbnail(item, maxPixelSize, place);
  // A picture that changed during the load is dropped: its viewers ask again under the new revision.
  if (made && cache->revisions_.revision(item.id) == asked.revision) {
    cache->store(*made, asked);
  } else {
    made.reset();
  }
  place.handOn();
  co_return made;
}

Task<std::optional<LibraryThumbnail>> LibraryThumbnailCache::picture(LibraryItem item, std::int64_t maxPixelSize) {
  // Keeps the source alive through the load even if the cache is destroyed meanwhile.
  const std::shared_ptr<LibraryThumbnailing> source = source_;
  co_return co_await source->thumbnail(std::move(item), maxPixelSize);
}

Task<void> LibraryThumbnailCache::enter() {
  if (running_ < concurrency_) {
    ++running_;
    co_return;
  }
  // Resumed through the executor, never inline: a run of cancelled waiters handing the slot on does not
  // grow the stack.
  auto wait = [this](Continuation<void> next) { waiting_.push_back(std::move(next)); };
  co_await withContinuation<void>(std::move(wait));
}

void LibraryThumbnailCache::leave() {
  // With a waiter the slot changes hands and running_ stays as it is: at 4 of 4 with one waiting,
  // the count remains 4. That is why a resumed enter() does not raise it.
  if (waiting_.empty()) {
    --running_;
    return;
  }
  const Continuation<void> next = std::move(waiting_.front());
  waiting_.pop_front();
  next.resume();
}

void LibraryThumbnailCache::remove(std::unordered_map<Key, Entry, KeyHash>::iterator entry) {
  // Subtracted first, since erase() destroys the thumbnail whose size is read.
  byteCount_ -= entry->second.thumbnail.byteCount();
  entries_.erase(entry);
}

void LibraryThumbnailCache::pictureChanged(const Uuid& id) {
  // The old entries would miss under the new revision anyway; dropping them frees their bytes now
  // instead of at eviction.
  forget({id});
  revisions_.changed(id);
}

void LibraryThumbnailCache::forget(const std::vector<Uuid>& ids) {
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    if (std::find(ids.begin(), ids.end(), entry->first.id) != ids.end()) {
      byteCount_ -= entry->second.thumbnail.byteCount();
      entry = entries_.erase(entry);
    } else {
      ++entry;
    }
  }
}

void LibraryThumbnailCache::store(const LibraryThumbnail& thumbnail, const Key& key) {
  const std::int64_t bytes = thumbnail.byteCount();
  if (bytes > byteLimit_ || countLimit_ < 1) return;
  // The replaced entry's bytes come off first, or the key would be counted twice.
  if (const auto held = entries_.find(key); held != entries_.end()) byteCount_ -= held->second.thumbnail.byteCount();
  entries_.insert_or_assign(key, Entry{thumbnail, ++clock_});
  byteCount_ += bytes;
  // Eviction runs only over a limit, one least recently used entry at a time.
  while (byteCount_ > byteLimit_ || count() > countLimit_) {
    // Scans every entry. With a limit of 100 bytes and entries of 60 (the older) and 30, storing
    // 50 makes 140; dropping the 60 leaves 80.
    const auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& left, const auto& right) {
      return left.second.lastUse < right.second.lastUse;
    });
    // The new entry was used last, so it turns up here only once the others are gone.
    if (oldest->first == key) break;
    remove(oldest);
  }
}

}  // namespace quorvel
