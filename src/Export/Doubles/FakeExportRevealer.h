#pragma once
// Records the files shown in the file manager.
#include <filesystem>
#include <vector>

#include "Export/Contracts/ExportRevealing.h"

namespace quorvel {

class FakeExportRevealer final : public ExportRevealing {
 public:
  std::vector<std::filesystem::path> revealed;

  void reveal(const std::filesystem::path& file) override { revealed.push_back(file); }
};

}  // namespace quorvel
