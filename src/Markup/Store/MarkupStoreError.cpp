/*
 * Sorts errno values into a few named cases and words each of them for the log and for the person.
 */
#include "Markup/Store/MarkupStoreError.h"

#include <fmt/format.h>

#include <cerrno>

namespace quorvel {

MarkupStoreError MarkupStoreError::fromErrno(int error) {
  switch (error) {
    case EPERM:
    case EACCES:
    case EROFS:
      return notPermitted();
    case ENOSPC:
    case EDQUOT:
      return diskFull();
    default:
      return failed(error);
  }
}

std::int64_t MarkupStoreError::logCode() const {
  switch (kind) {
    case Kind::diskFull:
      return 1;
    case Kind::notPermitted:
      return 2;
    case Kind::pictureGone:
      return 3;
    case Kind::failed:
      // Code 0 carries no errno, as when a document could not be encoded; logging it as 4 keeps it
      // apart from the named cases 1 to 3.
      return code == 0 ? 4 : code;
  }
  // The switch covers each enumerator, so only a `kind` outside them gets here.
  return code;
}

std::string MarkupStoreError::reason() const {
  switch (kind) {
    case Kind::diskFull:
      return "There is not enough space on the disk to save the markup.";
    case Kind::notPermitted:
      return "The markup may not be saved in this folder.";
    case Kind::pictureGone:
      return "The picture is no longer there, so its markup cannot be saved.";
    case Kind::failed:
      return fmt::format("The markup could not be saved (error {}).", code);
  }
  return fmt::format("The markup could not be saved (error {}).", code);
}

}  // namespace quorvel
