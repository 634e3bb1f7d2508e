#pragma once
// Picture files found unreadable by what they hold, remembered for as long as each is unchanged (the
// same device, inode, size and time of modification), so that showing one again reads and decodes
// nothing: a crafted HEIC file may cost its decoder half a minute of processor time each time. Process-
// wide and thread-safe; the oldest are forgotten beyond a few thousand.
#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace quorvel::UnreadablePictures {

struct FileVersion {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modifiedNanoseconds = 0;
  auto operator<=>(const FileVersion&) const = default;
};

// Nothing when the descriptor cannot be read.
std::optional<FileVersion> versionOf(int descriptor);

bool known(const FileVersion& version);
void remember(const FileVersion& version);

}  // namespace quorvel::UnreadablePictures
