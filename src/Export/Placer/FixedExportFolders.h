#pragma once
// Export folders given once: one for GIFs, one for movies.
#include <filesystem>

#include "Export/Contracts/ExportFolderLocating.h"

namespace quorvel {

class FixedExportFolders final : public ExportFolderLocating {
 public:
  FixedExportFolders(std::filesystem::path gifs, std::filesystem::path movies);

  std::filesystem::path folder(const ExportKind& kind) const override;

  const std::filesystem::path gifs;
  const std::filesystem::path movies;
};

}  // namespace quorvel
