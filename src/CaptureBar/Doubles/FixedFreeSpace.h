#pragma once
// Free space that changes only when a test sets it, the same for every folder. Safe to use from any
// thread.
#include <cstdint>
#include <optional>

#include "CaptureBar/Shots/FreeSpaceReading.h"
#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

class FixedFreeSpace final : public FreeSpaceReading {
 public:
  // None: no figure is available.
  explicit FixedFreeSpace(std::optional<std::int64_t> bytes) : bytes_(bytes) {}

  std::optional<std::int64_t> availableBytes(const std::filesystem::path&) override { return bytes(); }

  std::optional<std::int64_t> bytes() const {
    return bytes_.withLock([](const std::optional<std::int64_t>& bytes) { return bytes; });
  }
  void setBytes(std::optional<std::int64_t> bytes) {
    bytes_.withLock([bytes](std::optional<std::int64_t>& kept) { kept = bytes; });
  }

 private:
  Locked<std::optional<std::int64_t>> bytes_;
};

}  // namespace quorvel
