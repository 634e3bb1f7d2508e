#pragma once
// Where an export goes when no save panel is asked: a GIF into the library's pictures folder, a movie
// into the person's Videos folder itself. Neither folder is made here.
#include <memory>

#include "CaptureBar/Shots/ShotsFolderLocating.h"
#include "Export/Contracts/ExportFolderLocating.h"

namespace quorvel {

class LiveExportFolders final : public ExportFolderLocating {
 public:
  explicit LiveExportFolders(std::shared_ptr<const ShotsFolderLocating> shotsFolder)
      : shotsFolder_(std::move(shotsFolder)) {}

  std::filesystem::path folder(const ExportKind& kind) const override;

 private:
  std::shared_ptr<const ShotsFolderLocating> shotsFolder_;
};

}  // namespace quorvel
