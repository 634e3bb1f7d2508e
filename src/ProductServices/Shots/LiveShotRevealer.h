#pragma once
// Shows a screenshot file in the desktop's file manager, the way library files are shown.
#include <memory>
#include <utility>

#include "CaptureBar/Shots/ShotRevealing.h"
#include "ProductUI/Models/Library/LibraryFileRevealing.h"

namespace quorvel {

class LiveShotRevealer final : public ShotRevealing {
 public:
  explicit LiveShotRevealer(std::shared_ptr<LibraryFileRevealing> files) : files_(std::move(files)) {}

  void revealInFileViewer(const std::filesystem::path& file, std::function<void()> failed) override {
    files_->revealInFileViewer({file}, std::move(failed));
  }

 private:
  std::shared_ptr<LibraryFileRevealing> files_;
};

}  // namespace quorvel
