#pragma once
// Offers a finished picture file to the desktop's sharing services. Main thread only.
#include <filesystem>

namespace quorvel {

class MarkupSharing {
 public:
  virtual ~MarkupSharing() = default;

  virtual void share(const std::filesystem::path& file) = 0;
};

}  // namespace quorvel
