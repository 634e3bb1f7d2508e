#pragma once
// What the library reads of one folder entry, the entry itself and never what a link points at.
// Creation dates come from the file system's birth time where it keeps one.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace quorvel {

struct EntryStatus {
  bool isRegularFile = false;
  bool isDirectory = false;
  std::int64_t size = 0;
  std::optional<std::chrono::system_clock::time_point> modifiedAt;
  std::optional<std::chrono::system_clock::time_point> createdAt;

  // `name` inside the open folder `folder` (AT_FDCWD for a path); nothing when it cannot be read.
  static std::optional<EntryStatus> read(int folder, const std::filesystem::path& name);
  static std::optional<EntryStatus> read(const std::filesystem::path& path);
};

}  // namespace quorvel
