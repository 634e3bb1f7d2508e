/*
 * Words a failed screenshot by passing on the sentence of whichever inner error its kind fills in.
 */
#include "CaptureBar/Shots/ShotError.h"

namespace quorvel {

std::string ShotError::reason() const {
  switch (kind) {
    case Kind::capture:
      return captureError.reason();
    case Kind::encoding:
      // Built from `format`, because `captureError` holds only its default for this kind.
      return ScreenshotError::encodingFailed(format).reason();
    case Kind::save:
      return fileError.reason();
    case Kind::cancelled:
      return "The screenshot was cancelled.";
  }
  return "The screenshot failed.";
}

}  // namespace quorvel
