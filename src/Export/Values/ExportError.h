#pragma once
// Why an export failed or was not made.
#include <cstdint>
#include <optional>

namespace quorvel {

struct ExportError {
  enum class Kind {
    notEnoughSpace,     // the volume lacks `missingBytes` bytes
    failed,             // any other failure, with `code`
    sourceMissing,      // the recording file is not there
    sourceUnreadable,   // the recording cannot be read as a movie with video
    folderUnavailable,  // the destination folder cannot be made or used
    folderNotWritable,  // writing in the destination folder is not permitted
    diskFull,           // the volume ran out of space or quota while writing
    noFreeName,         // every numbered name is taken
    cancelled,
  };
  Kind kind = Kind::failed;
  std::int64_t missingBytes = 0;
  std::int64_t code = 0;

  static ExportError notEnoughSpace(std::int64_t missingBytes) { return {Kind::notEnoughSpace, missingBytes, 0}; }
  static ExportError failed(std::int64_t code) { return {Kind::failed, 0, code}; }
  static ExportError of(Kind kind) { return {kind, 0, 0}; }

  // EPERM, EACCES and EROFS: not writable; ENOSPC and EDQUOT: disk full; any other errno: failed with it.
  static ExportError fromPosixCode(int error);
  // A media library's error code (a negative errno, or a code of its own): the errno's error, or failed
  // with the code; 0, which is no error, fails with code 0.
  static ExportError fromMediaCode(int code);

  // The media library's code behind a failure, as it numbers them: its own codes as they are, a system
  // error negated. None for the other kinds and for the export's own codes (0 and small negative ones).
  std::optional<int> mediaCode() const;

  bool operator==(const ExportError&) const = default;
};

}  // namespace quorvel
