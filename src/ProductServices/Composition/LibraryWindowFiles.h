#pragma once
// The library window's three file actions: showing files in the file manager, copying items to the
// clipboard and moving them to the Trash.
#include <memory>

#include "ProductUI/Models/Library/LibraryFileRevealing.h"
#include "ProductUI/Models/Library/LibraryItemCopying.h"
#include "ProductUI/Models/Library/LibraryTrashing.h"

namespace quorvel {

struct LibraryWindowFiles {
  std::shared_ptr<LibraryFileRevealing> revealer;
  std::shared_ptr<LibraryItemCopying> copier;
  std::shared_ptr<LibraryTrashing> trash;
};

}  // namespace quorvel
