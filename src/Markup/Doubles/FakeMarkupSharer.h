#pragma once
// Records the files offered for sharing.
#include <filesystem>
#include <vector>

#include "Markup/Window/MarkupSharing.h"

namespace quorvel {

class FakeMarkupSharer final : public MarkupSharing {
 public:
  void share(const std::filesystem::path& file) override { shared.push_back(file); }

  std::vector<std::filesystem::path> shared;
};

}  // namespace quorvel
