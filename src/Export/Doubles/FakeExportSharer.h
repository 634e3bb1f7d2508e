#pragma once
// Records the files offered for sharing.
#include <filesystem>
#include <vector>

#include "Export/Contracts/ExportSharing.h"

namespace quorvel {

class FakeExportSharer final : public ExportSharing {
 public:
  std::vector<std::filesystem::path> shared;

  void share(const std::filesystem::path& file) override { shared.push_back(file); }
};

}  // namespace quorvel
