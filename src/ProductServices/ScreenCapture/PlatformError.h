#pragma once
// A failure of the desktop's own services (the X server, the sound server, the kernel) as recordings
// report it: one sentence for the person, then where it came from and its number, so that a report
// names the cause without exposing anything read from other programs.
#include <string>

#include "VideoRecorderModel/CaptureProblems.h"

namespace quorvel {

struct PlatformError {
  enum class Source { x11, pulseAudio, system };

  std::string sentence;
  Source source = Source::system;
  // The X error or connection error code, the PulseAudio error code, or an errno value.
  int code = 0;

  bool operator==(const PlatformError&) const = default;
};

namespace PlatformErrors {

// X error codes that say the window or pixmap asked about no longer exists.
inline constexpr int badWindow = 3;
inline constexpr int badDrawable = 9;

// The sentence, a blank and "(X11 n)", "(PulseAudio n)" or "(errno NAME)".
std::string errorDetail(const PlatformError& error);
// A start that failed: the target gone is sourceUnavailable, anything else fails with the detail.
WindowCaptureError captureError(const PlatformError& error);
// A capture that ended by itself: the target gone is sourceGone, anything else was the system.
CaptureStopReason stopReason(const PlatformError& error);

}  // namespace PlatformErrors
}  // namespace quorvel
