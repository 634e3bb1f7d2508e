#pragma once
// Shows a file selected in the desktop's file manager.
#include <filesystem>
#include <functional>

namespace quorvel {

class ShotRevealing {
 public:
  virtual ~ShotRevealing() = default;

  // Returns at once; `failed` runs on the main executor when nothing showed the file.
  virtual void revealInFileViewer(const std::filesystem::path& file, std::function<void()> failed) = 0;
};

}  // namespace quorvel
