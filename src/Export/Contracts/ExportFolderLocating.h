#pragma once
// The folder that receives the exports of a kind.
#include <filesystem>

#include "Export/Values/ExportKind.h"

namespace quorvel {

class ExportFolderLocating {
 public:
  virtual ~ExportFolderLocating() = default;

  virtual std::filesystem::path folder(const ExportKind& kind) const = 0;
};

}  // namespace quorvel
