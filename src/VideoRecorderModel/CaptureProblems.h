#pragma once
// Why a screen or sound capture could not start or ended on its own, and what a sound capture reports.
#include <string>
#include <utility>

namespace quorvel {

struct WindowCaptureError {
  enum class Kind { failed, permissionDenied, sourceUnavailable, microphoneUnavailable };
  Kind kind = Kind::failed;
  // For failed.
  std::string detail;

  static WindowCaptureError failed(std::string detail) { return {Kind::failed, std::move(detail)}; }
  static WindowCaptureError permissionDenied() { return {Kind::permissionDenied, {}}; }
  static WindowCaptureError sourceUnavailable() { return {Kind::sourceUnavailable, {}}; }
  static WindowCaptureError microphoneUnavailable() { return {Kind::microphoneUnavailable, {}}; }

  // The detail itself for failed; the permission text names the product.
  std::string reason() const;
  bool operator==(const WindowCaptureError&) const = default;
};

struct WindowSoundError {
  enum class Kind { failed, appNotPlaying, permissionTimedOut };
  Kind kind = Kind::failed;
  // For failed.
  std::string detail;

  static WindowSoundError failed(std::string detail) { return {Kind::failed, std::move(detail)}; }
  static WindowSoundError appNotPlaying() { return {Kind::appNotPlaying, {}}; }
  static WindowSoundError permissionTimedOut() { return {Kind::permissionTimedOut, {}}; }

  std::string reason() const;
  bool operator==(const WindowSoundError&) const = default;
};

enum class WindowSoundEvent {
  heard,               // sound above silence arrived from the app
  silentWhilePlaying,  // the capture runs but the app's sound is silent
  ended,               // the capture ended without being asked to
};

// Why a screen capture ended without being asked to.
struct CaptureStopReason {
  enum class Kind {
    stoppedBySystem,  // with a detail for the person
    sourceGone,
    stoppedByUser,  // through the desktop's own controls
  };
  Kind kind = Kind::sourceGone;
  std::string detail;

  static CaptureStopReason stoppedBySystem(std::string detail) { return {Kind::stoppedBySystem, std::move(detail)}; }
  static CaptureStopReason sourceGone() { return {Kind::sourceGone, {}}; }
  static CaptureStopReason stoppedByUser() { return {Kind::stoppedByUser, {}}; }

  bool operator==(const CaptureStopReason&) const = default;
};

}  // namespace quorvel
