#pragma once
// The one error of the capture engine, each case with the sentence a person is shown. Failures of the
// sound-server layer keep their status and operation inside the case of the stage that met them.
#include <string>

#include "AudioHardware/AudioHardwareError.h"

namespace quorvel {

struct CaptureError {
  enum class Kind {
    permissionTimedOut,    // seconds
    tap,                   // hardware
    aggregate,             // hardware
    ioProc,                // hardware
    start,                 // hardware
    unsupportedTapFormat,  // text: the tap format's description
    tapStreamNotFound,     // text: what was found
    writer,                // text: the underlying error's description
    noProcesses,
    deviceLost,
    outputDeviceUnavailable,
    alreadyRunning,
    notRunning,
    cancelled,
  };

  Kind kind = Kind::cancelled;
  double seconds = 0;
  AudioHardwareError hardware{};
  std::string text{};

  static CaptureError permissionTimedOut(double seconds) { return {Kind::permissionTimedOut, seconds, {}, {}}; }
  static CaptureError tap(AudioHardwareError error) { return {Kind::tap, 0, std::move(error), {}}; }
  static CaptureError aggregate(AudioHardwareError error) { return {Kind::aggregate, 0, std::move(error), {}}; }
  static CaptureError ioProc(AudioHardwareError error) { return {Kind::ioProc, 0, std::move(error), {}}; }
  static CaptureError start(AudioHardwareError error) { return {Kind::start, 0, std::move(error), {}}; }
  static CaptureError unsupportedTapFormat(std::string format) {
    return {Kind::unsupportedTapFormat, 0, {}, std::move(format)};
  }
  static CaptureError tapStreamNotFound(std::string found) {
    return {Kind::tapStreamNotFound, 0, {}, std::move(found)};
  }
  static CaptureError writer(std::string description) { return {Kind::writer, 0, {}, std::move(description)}; }
  static CaptureError of(Kind kind) { return {kind, 0, {}, {}}; }

  std::string reason() const;
  bool operator==(const CaptureError&) const = default;
};

}  // namespace quorvel
