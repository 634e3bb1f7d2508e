#pragma once
// Shows an exported file in the file manager.
#include <filesystem>

namespace quorvel {

class ExportRevealing {
 public:
  virtual ~ExportRevealing() = default;

  virtual void reveal(const std::filesystem::path& file) = 0;
};

}  // namespace quorvel
