/*
 * Passes the base trash a copy of the path, so the second notice can still name the file.
 */
#include "ProductServices/Library/LibraryLeavingTrash.h"

namespace quorvel {

Task<Expected<void, LibraryTrashError>> LibraryLeavingTrash::moveToTrash(std::filesystem::path file) {
  leaving_(file);
  Expected<void, LibraryTrashError> moved = co_await base_->moveToTrash(file);
  if (moved) left_(file);
  co_return moved;
}

}  // namespace quorvel
