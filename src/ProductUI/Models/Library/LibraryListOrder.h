#pragma once
// The order of every list of library items in the window: newer first; equal dates by the identifier,
// ascending, which its bytes give in the order of its upper-case text.
#include "LibraryIndex/Items/LibraryItem.h"

namespace quorvel::LibraryListOrder {

inline bool comesBefore(const LibraryItem& a, const LibraryItem& b) {
  if (a.createdAt != b.createdAt) return a.createdAt > b.createdAt;
  return a.id < b.id;
}

}  // namespace quorvel::LibraryListOrder
