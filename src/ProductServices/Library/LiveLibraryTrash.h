#pragma once
// Moves a library file, or a series' folder, to the desktop's Trash, on a pool thread: a folder may
// have to be copied when the Trash lies on another volume.
#include <memory>

#include "Library/FileTrashing.h"
#include "ProductUI/Models/Library/LibraryTrashing.h"

namespace quorvel {

class LiveLibraryTrash final : public LibraryTrashing {
 public:
  explicit LiveLibraryTrash(std::shared_ptr<const FileTrashing> trash) : trash_(std::move(trash)) {}

  // Missing, silently and without asking the Trash, when nothing is at the path; a refusal for lack of
  // rights or on a read-only volume is notPermitted, anything else failed with its errno; both logged.
  Task<Expected<void, LibraryTrashError>> moveToTrash(std::filesystem::path file) override;

 private:
  std::shared_ptr<const FileTrashing> trash_;
};

}  // namespace quorvel
