#pragma once
// Why a series folder could not be made, written, finished or repaired. Codes are errno values.
#include <cstdint>
#include <string>

#include "CaptureBar/Shots/ShotFileError.h"

namespace quorvel {

struct SeriesFolderError {
  enum class Kind {
    folderUnavailable,  // the screenshots folder could not be created; `code` is the errno value
    // A file call failed with the errno value `code`; EINVAL when the header line cannot be written,
    // 0 when a picture or footer line cannot, EIO for a short write, EBADF once the manifest is closed.
    writeFailed,
    picture,        // the screenshot file writer failed with `pictureError`, for any reason but a full disk
    alreadyExists,  // EEXIST
    diskFull,       // ENOSPC, EDQUOT, or a full disk reported by the screenshot file writer
    notASeries,     // repair: the folder holds no readable manifest with a header
    noFreeName,     // every final name up to SeriesFolder::maximumCounter is taken
  };
  Kind kind = Kind::writeFailed;
  std::int64_t code = 0;
  ShotFileError pictureError;

  static SeriesFolderError folderUnavailable(std::int64_t code) { return {Kind::folderUnavailable, code, {}}; }
  static SeriesFolderError writeFailed(std::int64_t code) { return {Kind::writeFailed, code, {}}; }
  static SeriesFolderError picture(ShotFileError error) { return {Kind::picture, 0, error}; }
  static SeriesFolderError alreadyExists() { return {Kind::alreadyExists, 0, {}}; }
  static SeriesFolderError diskFull() { return {Kind::diskFull, 0, {}}; }
  static SeriesFolderError notASeries() { return {Kind::notASeries, 0, {}}; }
  static SeriesFolderError noFreeName() { return {Kind::noFreeName, 0, {}}; }

  // The rule for the errors of creating, opening, truncating and writing: EEXIST is alreadyExists,
  // ENOSPC and EDQUOT diskFull, anything else writeFailed.
  static SeriesFolderError fromPosixCode(int errorNumber);
  // A full disk is told apart; every other failure stays the writer's own.
  static SeriesFolderError fromShotFile(const ShotFileError& error);

  std::string reason() const;
  bool operator==(const SeriesFolderError&) const = default;
};

}  // namespace quorvel
