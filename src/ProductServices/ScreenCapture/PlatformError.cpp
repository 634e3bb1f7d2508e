/*
 * Turns a platform failure into the errors a recording reports: a vanished X window or drawable
 * becomes its own case, and everything else carries the sentence with its code.
 */
#include "ProductServices/ScreenCapture/PlatformError.h"

#include <cstring>

namespace quorvel::PlatformErrors {
namespace {

bool platformErrorIsTargetGone(const PlatformError& error) {
  // The numbers mean this only when they come from X11: errno 9, for one, is EBADF.
  return error.source == PlatformError::Source::x11 && (error.code == badWindow || error.code == badDrawable);
}

}  // namespace

std::string errorDetail(const PlatformError& error) {
  switch (error.source) {
    case PlatformError::Source::x11:
      return error.sentence + " (X11 " + std::to_string(error.code) + ")";
    case PlatformError::Source::pulseAudio:
      return error.sentence + " (PulseAudio " + std::to_string(error.code) + ")";
    case PlatformError::Source::system:
      break;
  }
  // Null for a number with no errno name, which is then printed as digits; errno 9 gives "(errno
  // EBADF)".
  const char* name = strerrorname_np(error.code);
  return error.sentence + " (errno " + (name != nullptr ? std::string(name) : std::to_string(error.code)) + ")";
}

WindowCaptureError captureError(const PlatformError& error) {
  if (platformErrorIsTargetGone(error)) return WindowCaptureError::sourceUnavailable();
  return WindowCaptureError::failed(errorDetail(error));
}

CaptureStopReason stopReason(const PlatformError& error) {
  if (platformErrorIsTargetGone(error)) return CaptureStopReason::sourceGone();
  return CaptureStopReason::stoppedBySystem(errorDetail(error));
}

}  // namespace quorvel::PlatformErrors
