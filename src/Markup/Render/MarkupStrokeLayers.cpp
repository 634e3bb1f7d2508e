/*
 * Finds and stores drawn layers in one locked list: a hit moves to the front, and eviction takes
 * from the back.
 */
#include "Markup/Render/MarkupStrokeLayers.h"

#include <utility>

namespace quorvel {

std::optional<QImage> MarkupStrokeLayers::find(const Key& key) {
  const std::lock_guard held(lock_);
  for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
    // A differing area rules an entry out before the whole key is compared.
    if (entry->key.area != key.area || !(entry->key == key)) continue;
    entries_.splice(entries_.begin(), entries_, entry);
    return entries_.front().layer;
  }
  return std::nullopt;
}

void MarkupStrokeLayers::keep(Key key, QImage layer) {
  const std::size_t size = std::size_t(layer.sizeInBytes());
  // A layer larger than the budget would evict everything, itself included.
  if (size > budgetBytes) return;
  const std::lock_guard held(lock_);
  entries_.push_front({std::move(key), std::move(layer)});
  bytes_ += size;
  while (bytes_ > budgetBytes) {
    bytes_ -= std::size_t(entries_.back().layer.sizeInBytes());
    entries_.pop_back();
  }
}

}  // namespace quorvel
