#pragma once
// Moves one library file (or a series' folder) to the trash.
#include <filesystem>

#include "ProductUI/Models/Library/LibraryTrashError.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

class LibraryTrashing {
 public:
  virtual ~LibraryTrashing() = default;

  virtual Task<Expected<void, LibraryTrashError>> moveToTrash(std::filesystem::path file) = 0;
};

}  // namespace quorvel
