#pragma once
// Opens a screenshot in the markup editor.
#include "LibraryIndex/Items/LibraryItem.h"

namespace quorvel {

class LibraryItemAnnotating {
 public:
  virtual ~LibraryItemAnnotating() = default;

  virtual void annotate(const LibraryItem& item) = 0;
};

}  // namespace quorvel
