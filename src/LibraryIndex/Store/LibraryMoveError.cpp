/*
 * Turns the reason a library move stopped into text for display, chosen by kind. Kinds that can
 * arise after some files have moved also say how many did; the refusals made beforehand carry no
 * count.
 */
#include "LibraryIndex/Store/LibraryMoveError.h"

#include "QuorvelCore/PosixHelpers.h"

namespace quorvel {
namespace {

// The text starts with a space because it is appended to a finished sentence. The singular needs
// its own wording, so 1 gives "1 file was moved" and 3 gives "3 files were moved".
std::string movedSoFar(std::int64_t moved) {
  if (moved == 0) return " No file was moved.";
  if (moved == 1) return " 1 file was moved; the others are still in the old folder.";
  return " " + std::to_string(moved) + " files were moved; the others are still in the old folder.";
}

}  // namespace

std::string LibraryMoveError::reason() const {
  switch (kind) {
    case Kind::recordingInProgress:
      return "The library cannot be moved while a recording is running." + movedSoFar(moved);
    case Kind::notEnoughSpace:
      return "The new folder's disk has " + std::to_string(availableBytes) + " bytes free, but the library needs " +
             std::to_string(neededBytes) + " bytes. No file was moved.";
    case Kind::copyNotVerified:
      return "A copied file did not match its original, so the original was kept." + movedSoFar(moved);
    case Kind::failed:
      return "The library could not be moved: " + POSIXHelpers::errnoText(static_cast<int>(code)) + "." +
             movedSoFar(moved);
    case Kind::recordingUnfinished:
      return "A recording in this folder has not been completed yet. Open the app again to complete it, then move "
             "the library.";
    case Kind::sourceMissing:
      return "The library folder to move does not exist.";
    case Kind::foldersOverlap:
      return "The library cannot be moved into a folder inside itself, or into a folder that contains it.";
  }
  // Every enumerator returns inside the switch, so this is reached only when `kind` holds some
  // other value. A new kind without a case would also end up here.
  return "The library could not be moved.";
}

}  // namespace quorvel
