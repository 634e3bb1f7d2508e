#pragma once
// The one failure of the library's index, sidecar and store operations.
#include <string>

#include "LibraryIndex/Sql/DatabaseError.h"

namespace quorvel {

struct LibraryIndexError {
  enum class Kind {
    // The index database failed; `code` is SQLite's primary result code or a platform errno.
    indexUnavailable,
    // A sidecar file could not be written.
    sidecarNotWritten,
    // A file lies outside both library folders.
    notInLibrary,
    // The index has not been opened.
    notOpen,
  };

  Kind kind = Kind::indexUnavailable;
  // Meaningful for `indexUnavailable` only.
  int code = 0;

  static LibraryIndexError indexUnavailable(int code) { return {Kind::indexUnavailable, code}; }
  static LibraryIndexError sidecarNotWritten() { return {Kind::sidecarNotWritten, 0}; }
  static LibraryIndexError notInLibrary() { return {Kind::notInLibrary, 0}; }
  static LibraryIndexError notOpen() { return {Kind::notOpen, 0}; }

  // A database failure, by its primary result code.
  static LibraryIndexError from(const DatabaseError& error) { return indexUnavailable(error.primaryCode()); }
  // A failed system call, by its errno.
  static LibraryIndexError fromErrorNumber(int errorNumber) { return indexUnavailable(errorNumber); }

  std::string reason() const;

  // The same kind, and for `indexUnavailable` the same code.
  bool operator==(const LibraryIndexError& other) const {
    return kind == other.kind && (kind != Kind::indexUnavailable || code == other.code);
  }
};

}  // namespace quorvel
