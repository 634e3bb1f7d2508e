/*
 * Builds the English sentence for a listing failure, quoting code only for the failed kind; the
 * last return covers values outside the enumerators.
 */
#include "CaptureBar/Shots/WindowListingError.h"

#include <fmt/format.h>

namespace quorvel {

std::string WindowListingError::reason() const {
  switch (kind) {
    case Kind::failed:
      return fmt::format("The windows on the screen could not be listed (error {}).", code);
    case Kind::screenRecordingNotAllowed:
      return "This application is not allowed to record the screen, so it cannot list the windows.";
  }
  return "The windows on the screen could not be listed.";
}

}  // namespace quorvel
