#pragma once
// The files a drag out of the library window carries: possibly copies made for the drag (pictures with
// their markup drawn in, say), given back once the window no longer needs them.
#include <filesystem>
#include <optional>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class LibraryItemHandingOut {
 public:
  virtual ~LibraryItemHandingOut() = default;

  // Never asked for an empty list; none when the files could not be made.
  virtual Task<std::optional<std::vector<std::filesystem::path>>> files(std::vector<LibraryItem> items) = 0;
  // Files that files() made, for removing temporary copies.
  virtual void discard(const std::vector<std::filesystem::path>& files) = 0;
};

}  // namespace quorvel
