/*
 * Words capture and sound errors for the person, passing the detail of a failed one through
 * unchanged.
 */
#include "VideoRecorderModel/CaptureProblems.h"

#include "QuorvelCore/Product/ProductIdentity.h"

namespace quorvel {

std::string WindowCaptureError::reason() const {
  switch (kind) {
    case Kind::failed:
      return detail;
    case Kind::permissionDenied:
      return "Screen Recording is not allowed for " + ProductIdentity::current().name + ".";
    case Kind::sourceUnavailable:
      return "The chosen window is no longer available.";
    case Kind::microphoneUnavailable:
      return "The microphone could not be started.";
  }
  // Reached only by a value outside the enumeration. Leaving out a default case lets the compiler
  // warn when a new kind has no text here.
  return detail;
}

std::string WindowSoundError::reason() const {
  switch (kind) {
    case Kind::failed:
      return detail;
    case Kind::appNotPlaying:
      return "The app is not playing anything right now.";
    case Kind::permissionTimedOut:
      return "The sound server did not let this app's sound be recorded.";
  }
  return detail;
}

}  // namespace quorvel
