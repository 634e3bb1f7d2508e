#pragma once
// What a running series capture reports: a frame, or that it stopped by itself and why.
#include <cstdint>
#include <memory>
#include <variant>

#include "CaptureBar/Series/SeriesFrame.h"

namespace quorvel {

struct SeriesCaptureEnd {
  enum class Kind {
    endedBySystem,              // the display server ended the capture with the error `code`
    windowGone,                 // the captured window no longer exists
    displayGone,                // the captured display is no longer connected
    screenRecordingNotAllowed,  // the screen-recording permission was withdrawn
  };
  Kind kind = Kind::endedBySystem;
  std::int64_t code = 0;

  static SeriesCaptureEnd endedBySystem(std::int64_t code) { return {Kind::endedBySystem, code}; }
  static SeriesCaptureEnd windowGone() { return {Kind::windowGone, 0}; }
  static SeriesCaptureEnd displayGone() { return {Kind::displayGone, 0}; }
  static SeriesCaptureEnd screenRecordingNotAllowed() { return {Kind::screenRecordingNotAllowed, 0}; }

  bool operator==(const SeriesCaptureEnd&) const = default;
};

// Frames compare by identity.
using SeriesCaptureEvent = std::variant<std::shared_ptr<const SeriesFrame>, SeriesCaptureEnd>;

}  // namespace quorvel
