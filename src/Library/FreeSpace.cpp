/*
 * Asks the volume statistics for the standardised path, climbs one folder for as long as the path
 * is missing, and multiplies free blocks by block size once an answer comes.
 */
#include "Library/FreeSpace.h"

#include "Library/StandardizedPath.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace quorvel::FreeSpace {
namespace {

constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

}  // namespace

std::optional<std::int64_t> availableBytes(const std::filesystem::path& path, const FileSystemCalls& calls) {
  std::filesystem::path asked = standardizedPath(path);
  while (!asked.empty()) {
    const auto statistics = calls.volumeStatistics(asked);
    if (statistics) {
      // Linux counts free blocks in units of the fragment size, the volume's fundamental block size.
      const std::uint64_t blocks = std::min<std::uint64_t>(statistics->f_bavail, largest);
      const std::uint64_t blockSize = statistics->f_frsize;
      // Dividing first avoids overflow: with 4096-byte blocks, 2251799813685248 of them would make
      // 2^63, one past the cap. A zero block size skips the division.
      if (blockSize != 0 && blocks > largest / blockSize) return std::numeric_limits<std::int64_t>::max();
      return static_cast<std::int64_t>(blocks * blockSize);
    }
    const bool missing = statistics.error() == ENOENT || statistics.error() == ENOTDIR;
    // The root is its own parent, so without this stop the loop would not end.
    if (!missing || asked == asked.root_path()) return std::nullopt;
    asked = asked.parent_path();
  }
  return std::nullopt;
}

}  // namespace quorvel::FreeSpace
