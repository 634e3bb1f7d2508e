#pragma once
// The free space of the volume that holds a folder.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace quorvel {

class FreeSpaceReading {
 public:
  virtual ~FreeSpaceReading() = default;

  // In bytes; none when unknown, and then no limit applies.
  virtual std::optional<std::int64_t> availableBytes(const std::filesystem::path& folder) = 0;
};

}  // namespace quorvel
