#pragma once
// Offers an exported file for sharing.
#include <filesystem>

namespace quorvel {

class ExportSharing {
 public:
  virtual ~ExportSharing() = default;

  virtual void share(const std::filesystem::path& file) = 0;
};

}  // namespace quorvel
