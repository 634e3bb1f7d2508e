#pragma once
// The free space of the volume a series will be written to; a series folder that does not exist yet
// answers for its nearest existing parent.
#include "CaptureBar/Shots/FreeSpaceReading.h"
#include "Library/FreeSpace.h"

namespace quorvel {

class LiveFreeSpace final : public FreeSpaceReading {
 public:
  std::optional<std::int64_t> availableBytes(const std::filesystem::path& folder) override {
    return FreeSpace::availableBytes(folder);
  }
};

}  // namespace quorvel
