#pragma once
// Copies library items to the clipboard.
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class LibraryItemCopying {
 public:
  virtual ~LibraryItemCopying() = default;

  // True when the items were copied.
  virtual Task<bool> copy(std::vector<LibraryItem> items) = 0;
};

}  // namespace quorvel
