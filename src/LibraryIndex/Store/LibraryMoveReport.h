#pragma once
// What a library move did.
#include <cstdint>

namespace quorvel {

struct LibraryMoveReport {
  // Files now at the destination and no longer at the source, those found already copied included.
  std::int64_t movedFiles = 0;
  // The source sizes of the files counted in `movedFiles`.
  std::int64_t movedBytes = 0;
  // Files whose identical copy was already at the destination: only the source was deleted.
  std::int64_t foundAlreadyCopied = 0;
  // Files that took a numbered name because a different file held theirs at the destination.
  std::int64_t renamed = 0;

  bool operator==(const LibraryMoveReport&) const = default;
};

}  // namespace quorvel
