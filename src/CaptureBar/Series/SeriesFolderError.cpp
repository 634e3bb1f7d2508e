/*
 * Sorts errno values and picture writer failures into kinds of SeriesFolderError and gives each
 * kind a sentence to show. Both conversions pick out the full disk, so a caller can test for one
 * kind whichever step ran out of space. The errno value is dropped where the kind already tells
 * it.
 */
#include "CaptureBar/Series/SeriesFolderError.h"

#include <fmt/format.h>

#include <cerrno>

namespace quorvel {

SeriesFolderError SeriesFolderError::fromPosixCode(int errorNumber) {
  switch (errorNumber) {
    case EEXIST:
      return alreadyExists();
    case ENOSPC:
    case EDQUOT:
      return diskFull();
    default:
      return writeFailed(errorNumber);
  }
}

SeriesFolderError SeriesFolderError::fromShotFile(const ShotFileError& error) {
  if (error.kind == ShotFileError::Kind::diskFull) return diskFull();
  return picture(error);
}

std::string SeriesFolderError::reason() const {
  switch (kind) {
    case Kind::folderUnavailable:
      return fmt::format("The screenshots folder could not be created (error {}).", code);
    case Kind::writeFailed:
      return fmt::format("The series of screenshots could not be written (error {}).", code);
    case Kind::picture:
      return pictureError.reason();
    case Kind::alreadyExists:
      return "The folder of the series of screenshots already exists.";
    case Kind::diskFull:
      return "There is not enough space on the disk for the series of screenshots.";
    case Kind::notASeries:
      return "The folder holds no readable series of screenshots.";
    case Kind::noFreeName:
      return "There is no free name for the series of screenshots in the screenshots folder.";
  }
  // Reached only by a value outside the enumerators. The switch has no default, so compilers can
  // warn when a new Kind lacks its text.
  return "The series of screenshots could not be written.";
}

}  // namespace quorvel
