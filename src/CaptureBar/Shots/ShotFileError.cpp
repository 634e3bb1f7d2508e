/*
 * Sorts the error numbers of file work into a few kinds and words each as a sentence. Codes from
 * writing pass through fromWriting, which hands errno values to fromPosixCode, so both entry
 * points sort them alike.
 */
#include "CaptureBar/Shots/ShotFileError.h"

#include <fmt/format.h>

#include <cerrno>

namespace quorvel {

ShotFileError ShotFileError::fromPosixCode(int errorNumber) {
  switch (errorNumber) {
    case EPERM:
    case EACCES:
    case EROFS:
      return folderNotWritable();
    case ENOSPC:
    case EDQUOT:
      return diskFull();
    default:
      return writeFailed(errorNumber);
  }
}

ShotFileError ShotFileError::fromWriting(const std::error_code& error) {
  // On POSIX systems both categories carry errno values, so ENOSPC from either becomes diskFull.
  // In another category the same number can mean something else, so it is kept only as a code.
  if (error.category() == std::generic_category() || error.category() == std::system_category()) {
    return fromPosixCode(error.value());
  }
  return writeFailed(error.value());
}

std::string ShotFileError::reason() const {
  switch (kind) {
    case Kind::folderUnavailable:
      return fmt::format("The screenshots folder could not be created (error {}).", code);
    case Kind::writeFailed:
      return fmt::format("The screenshot could not be written (error {}).", code);
    case Kind::diskFull:
      return "There is not enough space on the disk to save the screenshot.";
    case Kind::folderNotWritable:
      return "The screenshot may not be saved in the screenshots folder.";
    case Kind::noFreeName:
      return "There is no free name for the screenshot in the screenshots folder.";
  }
  return "The screenshot could not be written.";
}

}  // namespace quorvel
