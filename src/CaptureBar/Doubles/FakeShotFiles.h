#pragma once
// The hand-offs of the shot preview in memory: copying a shot's file, showing it in the file manager
// and opening it for markup are recorded in call order. Lives on the main executor.
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "CaptureBar/Shots/ShotAnnotating.h"
#include "CaptureBar/Shots/ShotFileCopying.h"
#include "CaptureBar/Shots/ShotRevealing.h"

namespace quorvel {

class FakeShotFiles final : public ShotFileCopying, public ShotRevealing, public ShotAnnotating {
 public:
  explicit FakeShotFiles(bool copies) : copies(copies) {}

  // Answers `copies`; records the file only when it copies.
  Task<bool> copyShotFile(std::filesystem::path file) override;
  // Records the file and keeps `failed` for failReveals().
  void revealInFileViewer(const std::filesystem::path& file, std::function<void()> failed) override {
    revealed_.push_back(file);
    if (failed) revealFailures_.push_back(std::move(failed));
  }
  // Tells every reveal asked so far that nothing showed its file, once.
  void failReveals() {
    for (const auto& failed : std::exchange(revealFailures_, {})) failed();
  }
  void annotate(const SavedShot& shot) override { annotated_.push_back(shot); }

  const std::vector<std::filesystem::path>& copied() const { return copied_; }
  const std::vector<std::filesystem::path>& revealed() const { return revealed_; }
  const std::vector<SavedShot>& annotated() const { return annotated_; }

  bool copies;

 private:
  std::vector<std::filesystem::path> copied_;
  std::vector<std::filesystem::path> revealed_;
  std::vector<std::function<void()>> revealFailures_;
  std::vector<SavedShot> annotated_;
};

}  // namespace quorvel
