#pragma once
// Shows files in the desktop's file viewer.
#include <filesystem>
#include <functional>
#include <vector>

namespace quorvel {

class LibraryFileRevealing {
 public:
  virtual ~LibraryFileRevealing() = default;

  // Returns at once. `failed`, when given, runs on the main executor once it is clear that nothing
  // showed the files, so that the person hears of it instead of waiting for a window that never comes.
  virtual void revealInFileViewer(const std::vector<std::filesystem::path>& files, std::function<void()> failed) = 0;
};

}  // namespace quorvel
