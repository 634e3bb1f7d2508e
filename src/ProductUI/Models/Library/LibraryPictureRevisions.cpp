/*
 * Keeps the counts in one observed map, replaced whole on every change.
 */
#include "ProductUI/Models/Library/LibraryPictureRevisions.h"

namespace quorvel {

std::int64_t LibraryPictureRevisions::revision(const Uuid& id) const {
  const auto found = counts_.get().find(id);
  return found == counts_.get().end() ? 0 : found->second;
}

void LibraryPictureRevisions::changed(const Uuid& id) {
  std::unordered_map<Uuid, std::int64_t> counts = counts_.get();
  // An identifier not yet counted starts at 0, so its first change gives 1.
  ++counts[id];
  counts_.set(std::move(counts));
}

}  // namespace quorvel
