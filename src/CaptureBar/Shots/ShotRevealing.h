#pragma once
// Shows a file selected in the desktop's file manager.
#include <filesystem>

namespace quorvel {

class ShotRevealing {
 public:
  virtual ~ShotRevealing() = default;

  virtual void revealInFileViewer(const std::filesystem::path& file) = 0;
};

}  // namespace quorvel
