#pragma once
// The decoded thumbnails every library view shows, kept under a byte budget (bytes of decoded pixels)
// and an entry budget, least recently used first out, with at most `concurrency` source loads at once.
// A slot passes straight to the oldest waiter, so a later request never overtakes a waiting one; a load
// that comes to wait for something bounded elsewhere hands its slot on the same way (LibraryLoadingPlace).
// Loads of one key are not merged; failures are not remembered.
//
// Main executor only, without locks: the waits for a slot and the source loads are the only
// suspensions. Made by make(); a load holds the cache alive until it ends.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ProductUI/Models/Library/LibraryPictureRevisions.h"
#include "ProductUI/Thumbnails/LibraryThumbnailing.h"
#include "QuorvelCore/Concurrency/Continuation.h"

namespace quorvel {

class LibraryThumbnailCache final : public std::enable_shared_from_this<LibraryThumbnailCache> {
 public:
  // A file size change or a revision rise makes an item miss its older entries.
  struct Key {
    Uuid id;
    std::int64_t sizeBytes = 0;
    std::int64_t maxPixelSize = 0;
    std::int64_t revision = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const noexcept;
  };

  // Limits below 0 count as 0, a concurrency below 1 as 1.
  static std::shared_ptr<LibraryThumbnailCache> make(std::shared_ptr<LibraryThumbnailing> source,
                                                     std::int64_t byteLimit, std::int64_t countLimit,
                                                     std::int64_t concurrency);

  // For full-size pictures the cache does not hold.
  const std::shared_ptr<LibraryThumbnailing>& source() const { return source_; }
  std::int64_t byteLimit() const { return byteLimit_; }
  std::int64_t countLimit() const { return countLimit_; }
  std::int64_t concurrency() const { return concurrency_; }
  std::int64_t byteCount() const { return byteCount_; }
  std::int64_t count() const { return static_cast<std::int64_t>(entries_.size()); }

  // A hit counts as a use; a miss changes nothing. Cheap enough to call while painting.
  std::optional<LibraryThumbnail> cached(const LibraryItem& item, std::int64_t maxPixelSize);
  std::int64_t revision(const Uuid& id) const { return revisions_.revision(id); }
  // Told after any picture's revision rose; views that show it load again under the new key.
  Observers::Token observeRevisions(Observers::Callback callback) { return revisions_.observe(std::move(callback)); }

  // The cached entry, else a load through a slot. None when the source has no picture, when the task
  // was cancelled while it waited for its slot, or when the picture changed during the load.
  Task<std::optional<LibraryThumbnail>> thumbnail(LibraryItem item, std::int64_t maxPixelSize);
  // Straight from the source: no entry, no slot, nothing stored.
  Task<std::optional<LibraryThumbnail>> picture(LibraryItem item, std::int64_t maxPixelSize);

  // Drops every entry of the picture and raises its revision, so that a load running now keeps nothing.
  void pictureChanged(const Uuid& id);
  // Drops every entry of these items, at every size and revision.
  void forget(const std::vector<Uuid>& ids);
  // Refused when the thumbnail alone exceeds the byte budget or no entry may be held; otherwise
  // replaces an entry under the key and evicts the least recently used others until within the budgets.
  void store(const LibraryThumbnail& thumbnail, const Key& key);

 private:
  struct Entry {
    LibraryThumbnail thumbnail;
    std::uint64_t lastUse = 0;
  };

  LibraryThumbnailCache(std::shared_ptr<LibraryThumbnailing> source, std::int64_t byteLimit, std::int64_t countLimit,
                        std::int64_t concurrency);

  Key key(const LibraryItem& item, std::int64_t maxPixelSize) const;
  std::optional<LibraryThumbnail> hit(const Key& key);
  Task<void> enter();
  void leave();
  void remove(std::unordered_map<Key, Entry, KeyHash>::iterator entry);
  static Task<std::optional<LibraryThumbnail>> load(std::shared_ptr<LibraryThumbnailCache> cache, LibraryItem item,
                                                    std::int64_t maxPixelSize);

  std::shared_ptr<LibraryThumbnailing> source_;
  std::int64_t byteLimit_;
  std::int64_t countLimit_;
  std::int64_t concurrency_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  LibraryPictureRevisions revisions_;
  std::uint64_t clock_ = 0;
  std::int64_t running_ = 0;
  std::deque<Continuation<void>> waiting_;
  std::int64_t byteCount_ = 0;
};

}  // namespace quorvel
