/*
 * Words a screenshot error as one English sentence chosen by its kind; only a general failure and
 * an encoding failure add a field of the error, the code or the format.
 */
#include "CaptureBar/Shots/ScreenshotError.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace quorvel {

std::string ScreenshotError::reason() const {
  switch (kind) {
    case Kind::failed:
      return fmt::format("The screen could not be captured (error {}).", code);
    case Kind::encodingFailed: {
      std::string name(toString(format));
      // Taking unsigned char keeps std::toupper defined for bytes above 127; "heic" becomes
      // "HEIC".
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
      return fmt::format("The screenshot could not be saved as a {} picture.", name);
    }
    case Kind::screenRecordingNotAllowed:
      return "This application is not allowed to record the screen.";
    case Kind::targetUnavailable:
      return "The window or display to capture is no longer there.";
    case Kind::emptyArea:
      return "The selected area is too small to capture.";
  }
  // Reached only when `kind` holds a value outside the enum.
  return "The screen could not be captured.";
}

}  // namespace quorvel
