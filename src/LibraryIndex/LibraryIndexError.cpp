/*
 * Words each failure as one sentence; only `indexUnavailable` puts its number in the text, since
 * the factory functions give the other kinds code 0.
 */
#include "LibraryIndex/LibraryIndexError.h"

namespace quorvel {

std::string LibraryIndexError::reason() const {
  switch (kind) {
    case Kind::indexUnavailable:
      return "The library index cannot be used right now (error " + std::to_string(code) + ").";
    case Kind::sidecarNotWritten:
      return "The library could not save what it knows about this item.";
    case Kind::notInLibrary:
      return "The file is not in one of the library folders.";
    case Kind::notOpen:
      return "The library index is not open yet.";
  }
  return "The library index failed.";
}

}  // namespace quorvel
