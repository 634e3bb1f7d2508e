#pragma once
// Shows an exported file in the desktop's file manager, the way library files are shown.
#include <functional>
#include <memory>
#include <utility>

#include "Export/Contracts/ExportRevealing.h"
#include "ProductUI/Models/Library/LibraryFileRevealing.h"

namespace quorvel {

class LiveExportRevealer final : public ExportRevealing {
 public:
  explicit LiveExportRevealer(std::shared_ptr<LibraryFileRevealing> files) : files_(std::move(files)) {}

  void reveal(const std::filesystem::path& file, std::function<void()> failed) override {
    files_->revealInFileViewer({file}, std::move(failed));
  }

 private:
  std::shared_ptr<LibraryFileRevealing> files_;
};

}  // namespace quorvel
