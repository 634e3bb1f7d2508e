#pragma once
// Records the files offered for sharing and keeps the callers' failure callbacks for failShares().
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "Markup/Window/MarkupSharing.h"

namespace quorvel {

class FakeMarkupSharer final : public MarkupSharing {
 public:
  void share(const std::filesystem::path& file, std::function<void()> failed) override {
    shared.push_back(file);
    if (failed) failures_.push_back(std::move(failed));
  }
  // Tells every share asked so far that nothing took its file, once.
  void failShares() {
    for (const auto& failed : std::exchange(failures_, {})) failed();
  }

  std::vector<std::filesystem::path> shared;

 private:
  std::vector<std::function<void()>> failures_;
};

}  // namespace quorvel
