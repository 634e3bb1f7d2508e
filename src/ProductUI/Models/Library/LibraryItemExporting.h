#pragma once
// Opens a recording in the export window.
#include "LibraryIndex/Items/LibraryItem.h"

namespace quorvel {

class LibraryItemExporting {
 public:
  virtual ~LibraryItemExporting() = default;

  virtual void exportItem(const LibraryItem& item) = 0;
};

}  // namespace quorvel
