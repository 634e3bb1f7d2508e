#pragma once
// Why a screenshot file could not be written.
#include <cstdint>
#include <string>
#include <system_error>

namespace quorvel {

struct ShotFileError {
  enum class Kind {
    folderUnavailable,  // the screenshots folder could not be created; `code` is the errno value
    writeFailed,        // writing or placing the file failed with the errno value `code`
    diskFull,           // the volume is full or the quota is used up
    folderNotWritable,  // no permission to write there, or a read-only file system
    noFreeName,         // every name of that second, with counters up to 9999, is taken
  };
  Kind kind = Kind::writeFailed;
  std::int64_t code = 0;

  static ShotFileError folderUnavailable(std::int64_t code) { return {Kind::folderUnavailable, code}; }
  static ShotFileError writeFailed(std::int64_t code) { return {Kind::writeFailed, code}; }
  static ShotFileError diskFull() { return {Kind::diskFull, 0}; }
  static ShotFileError folderNotWritable() { return {Kind::folderNotWritable, 0}; }
  static ShotFileError noFreeName() { return {Kind::noFreeName, 0}; }

  // EPERM, EACCES and EROFS are folderNotWritable, ENOSPC and EDQUOT diskFull, anything else writeFailed.
  static ShotFileError fromPosixCode(int errorNumber);
  // Any error of a file operation: a system error is read as its errno value; an error of another
  // category becomes writeFailed with its own value.
  static ShotFileError fromWriting(const std::error_code& error);

  std::string reason() const;
  bool operator==(const ShotFileError&) const = default;
};

}  // namespace quorvel
