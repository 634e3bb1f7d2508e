/*
 * Words a failed start of a series capture for the person; the number in `code` is shown for
 * `failed` alone.
 */
#include "CaptureBar/Series/SeriesCaptureError.h"

#include <fmt/format.h>

namespace quorvel {

std::string SeriesCaptureError::reason() const {
  switch (kind) {
    case Kind::failed:
      return fmt::format("The screen could not be captured (error {}).", code);
    case Kind::screenRecordingNotAllowed:
      return "This application is not allowed to record the screen.";
    case Kind::targetUnavailable:
      return "The window or display to capture is no longer there.";
  }
  // Reached when `kind` is outside the enumerators.
  return "The screen could not be captured.";
}

}  // namespace quorvel
