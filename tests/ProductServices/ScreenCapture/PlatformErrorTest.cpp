/*
 * Runs fixed errors through PlatformErrors in two tables: one checks the text made from an error's
 * sentence, source and code, the other how the same error is sorted, both as a failed start and as
 * the end of a capture.
 */
#include "ProductServices/ScreenCapture/PlatformError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace quorvel {
namespace {

// The source and code follow the sentence in parentheses. A system code with a known name shows
// that name, as EINTR does; 99999 has none, so its number stays.
TEST(PlatformErrorTest, DetailsNameWhereTheErrorCameFrom) {
  const struct {
    PlatformError error;
    std::string detail;
  } cases[] = {
      {{"The window could not be read.", PlatformError::Source::x11, 9}, "The window could not be read. (X11 9)"},
      {{"The microphone was refused.", PlatformError::Source::pulseAudio, 5},
       "The microphone was refused. (PulseAudio 5)"},
      {{"The capture could not wait.", PlatformError::Source::system, EINTR},
       "The capture could not wait. (errno EINTR)"},
      {{"Odd.", PlatformError::Source::system, 99999}, "Odd. (errno 99999)"},
  };
  for (const auto& each : cases) EXPECT_EQ(PlatformErrors::errorDetail(each.error), each.detail);
}

// The source counts as well as the code: the PulseAudio case carries 3, the number X11 gives a bad
// window, and must still come out as a failure. Failures carry the full detail text, "No match.
// (X11 8)", not the bare sentence.
TEST(PlatformErrorTest, AGoneWindowOrPixmapIsTheSourceGoneAndAnythingElseAFailure) {
  const struct {
    PlatformError error;
    WindowCaptureError atStart;
    CaptureStopReason atEnd;
  } cases[] = {
      {{"Gone.", PlatformError::Source::x11, PlatformErrors::badWindow},
       WindowCaptureError::sourceUnavailable(),
       CaptureStopReason::sourceGone()},
      {{"Gone.", PlatformError::Source::x11, PlatformErrors::badDrawable},
       WindowCaptureError::sourceUnavailable(),
       CaptureStopReason::sourceGone()},
      {{"No match.", PlatformError::Source::x11, 8},
       WindowCaptureError::failed("No match. (X11 8)"),
       CaptureStopReason::stoppedBySystem("No match. (X11 8)")},
      {{"Sound.", PlatformError::Source::pulseAudio, 3},
       WindowCaptureError::failed("Sound. (PulseAudio 3)"),
       CaptureStopReason::stoppedBySystem("Sound. (PulseAudio 3)")},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(PlatformErrors::captureError(each.error), each.atStart) << each.error.sentence;
    EXPECT_EQ(PlatformErrors::stopReason(each.error), each.atEnd) << each.error.sentence;
  }
}

}  // namespace
}  // namespace quorvel
