#pragma once
// Handing library items out for a drag in memory: each item's stand-in file when one is set, else its
// own file; records every request. Main executor only.
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ProductUI/Models/Library/LibraryItemHandingOut.h"

namespace quorvel {

class FakeLibraryHandOut final : public LibraryItemHandingOut {
 public:
  explicit FakeLibraryHandOut(std::unordered_map<Uuid, std::filesystem::path> copies = {})
      : copies(std::move(copies)) {}

  // Recorded also when it fails (answers none).
  Task<std::optional<std::vector<std::filesystem::path>>> files(std::vector<LibraryItem> items) override;
  void discard(const std::vector<std::filesystem::path>& files) override { discarded.push_back(files); }

  std::unordered_map<Uuid, std::filesystem::path> copies;
  bool fails = false;
  std::vector<std::vector<LibraryItem>> asked;
  std::vector<std::vector<std::filesystem::path>> discarded;
};

}  // namespace quorvel
