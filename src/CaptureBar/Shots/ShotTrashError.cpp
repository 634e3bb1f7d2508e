/*
 * Builds the English sentence for a trash failure, quoting code only for the failed kind; the last
 * return covers values outside the enumerators.
 */
#include "CaptureBar/Shots/ShotTrashError.h"

#include <fmt/format.h>

namespace quorvel {

std::string ShotTrashError::reason() const {
  switch (kind) {
    case Kind::failed:
      return fmt::format("The screenshot could not be moved to the trash (error {}).", code);
    case Kind::missing:
      return "The screenshot file is no longer there.";
    case Kind::notPermitted:
      return "The screenshot may not be moved to the trash.";
  }
  return "The screenshot could not be moved to the trash.";
}

}  // namespace quorvel
