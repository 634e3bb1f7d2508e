/*
 * Turns a capture failure into the sentence a person reads. reason() chooses by kind and adds the
 * one payload that kind carries: the waiting time, the hardware error's own description or the
 * free text. The remaining kinds have fixed sentences, and a waiting time goes through secondsText
 * first.
 */
#include "Capture/CaptureError.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

namespace quorvel {
namespace {

// Whole seconds as an integer ("120 s"), anything else with one decimal ("2.5 s").
std::string secondsText(double seconds) {
  // 2^63 itself is the first whole double beyond the signed 64-bit range.
  constexpr double limit = 9223372036854775808.0;
  // Converting a double outside the 64-bit range to an integer is undefined, so the range is
  // checked before the cast. 120.0 gives "120 s"; -2^63 still fits, 2^63 does not. NaN already
  // fails the comparison with its own truncation.
  if (std::isfinite(seconds) && seconds == std::trunc(seconds) && seconds >= -limit && seconds < limit) {
    return fmt::format("{} s", static_cast<std::int64_t>(seconds));
  }
  // Rounding can make a fraction look whole but keeps the decimal: 119.96 gives "120.0 s".
  return fmt::format("{:.1f} s", seconds);
}

}  // namespace

std::string CaptureError::reason() const {
  switch (kind) {
    case Kind::permissionTimedOut:
      return "No answer from the sound server after " + secondsText(seconds) +
             ". Check that PulseAudio (or PipeWire's PulseAudio service) is running, then try again.";
    case Kind::tap:
      return "The process tap could not be created. " + hardware.errorDescription();
    case Kind::aggregate:
      return "The capture device could not be created. " + hardware.errorDescription();
    case Kind::ioProc:
      return "The capture device refused the recording procedure. " + hardware.errorDescription();
    case Kind::start:
      return "The capture device could not be started. " + hardware.errorDescription();
    case Kind::unsupportedTapFormat:
      return "The tap delivers audio as " + text + ", which this recorder cannot handle (it needs 32-bit float PCM).";
    // The text lands inside parentheses in mid-sentence, so it should be a phrase without a
    // closing full stop.
    case Kind::tapStreamNotFound:
      return "The capture device does not present the tapped audio where expected (" + text +
             "), so recording would capture the wrong stream. Try again without a clocked recording, or choose "
             "another output device.";
    case Kind::writer:
      return "The recording could not be written. " + text;
    case Kind::noProcesses:
      return "There is nothing to record: the list of processes to tap is empty.";
    case Kind::deviceLost:
      return "The capture device went away or its output device changed, so the recording stopped.";
    case Kind::outputDeviceUnavailable:
      return "There is no default output device to clock the capture from. Choose an output device in the sound "
             "settings, or try again without a clocked recording.";
    case Kind::alreadyRunning:
      return "This capture session has already been started; create a new session to record again.";
    case Kind::notRunning:
      return "This capture session is not running.";
    case Kind::cancelled:
      return "The recording was cancelled before it started.";
  }
  // Reached only by a value outside the enumerators, since the switch has a case for each of them.
  return {};
}

}  // namespace quorvel
