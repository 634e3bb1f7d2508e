#pragma once
// Shows files in the desktop's file viewer.
#include <filesystem>
#include <vector>

namespace quorvel {

class LibraryFileRevealing {
 public:
  virtual ~LibraryFileRevealing() = default;

  virtual void revealInFileViewer(const std::vector<std::filesystem::path>& files) = 0;
};

}  // namespace quorvel
