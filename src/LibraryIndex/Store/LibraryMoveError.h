#pragma once
// Why a library move refused to start or stopped part way. `moved` counts the files that had reached
// the destination by then.
#include <cstdint>
#include <string>

namespace quorvel {

struct LibraryMoveError {
  enum class Kind {
    // A recording was running at the start (`moved` 0) or was found running before a file.
    recordingInProgress,
    // Across volumes, the destination has less free space than all files need.
    notEnoughSpace,
    // A copy's size or digest differed from its source; the source file stayed.
    copyNotVerified,
    // A file operation failed; `code` is its errno.
    failed,
    // An unfinished recording still keeps files in the source.
    recordingUnfinished,
    sourceMissing,
    // One folder lies inside the other, or both are the same.
    foldersOverlap,
  };

  Kind kind = Kind::failed;
  std::int64_t moved = 0;
  std::int64_t code = 0;
  std::int64_t neededBytes = 0;
  std::int64_t availableBytes = 0;

  static LibraryMoveError recordingInProgress(std::int64_t moved) { return {Kind::recordingInProgress, moved}; }
  static LibraryMoveError notEnoughSpace(std::int64_t needed, std::int64_t available) {
    return {Kind::notEnoughSpace, 0, 0, needed, available};
  }
  static LibraryMoveError copyNotVerified(std::int64_t moved) { return {Kind::copyNotVerified, moved}; }
  static LibraryMoveError failed(std::int64_t code, std::int64_t moved) { return {Kind::failed, moved, code}; }
  static LibraryMoveError recordingUnfinished() { return {Kind::recordingUnfinished}; }
  static LibraryMoveError sourceMissing() { return {Kind::sourceMissing}; }
  static LibraryMoveError foldersOverlap() { return {Kind::foldersOverlap}; }

  std::string reason() const;

  bool operator==(const LibraryMoveError&) const = default;
};

}  // namespace quorvel
