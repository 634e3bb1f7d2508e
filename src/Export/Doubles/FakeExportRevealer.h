#pragma once
// Records the files shown in the file manager and keeps the callers' failure callbacks for failReveals().
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "Export/Contracts/ExportRevealing.h"

namespace quorvel {

class FakeExportRevealer final : public ExportRevealing {
 public:
  std::vector<std::filesystem::path> revealed;

  void reveal(const std::filesystem::path& file, std::function<void()> failed) override {
    revealed.push_back(file);
    if (failed) failures_.push_back(std::move(failed));
  }
  // Tells every reveal asked so far that nothing showed its file, once.
  void failReveals() {
    for (const auto& failed : std::exchange(failures_, {})) failed();
  }

 private:
  std::vector<std::function<void()>> failures_;
};

}  // namespace quorvel
