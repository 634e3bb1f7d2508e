#pragma once
// A screenshots folder that never moves, such as the working folder of one series.
#include <filesystem>
#include <utility>

#include "CaptureBar/Shots/ShotsFolderLocating.h"

namespace quorvel {

class FixedShotsFolder final : public ShotsFolderLocating {
 public:
  explicit FixedShotsFolder(std::filesystem::path url) : url(std::move(url)) {}

  std::filesystem::path shotsFolder() const override { return url; }

  std::filesystem::path url;
};

}  // namespace quorvel
