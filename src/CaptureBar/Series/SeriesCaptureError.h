#pragma once
// Why a series capture could not start.
#include <cstdint>
#include <string>

namespace quorvel {

struct SeriesCaptureError {
  enum class Kind {
    failed,                     // the display server refused with the error `code`
    screenRecordingNotAllowed,  // this process may not read the screen
    targetUnavailable,          // the window or display of the target cannot be found
  };
  Kind kind = Kind::failed;
  std::int64_t code = 0;

  static SeriesCaptureError failed(std::int64_t code) { return {Kind::failed, code}; }
  static SeriesCaptureError screenRecordingNotAllowed() { return {Kind::screenRecordingNotAllowed, 0}; }
  static SeriesCaptureError targetUnavailable() { return {Kind::targetUnavailable, 0}; }

  std::string reason() const;
  bool operator==(const SeriesCaptureError&) const = default;
};

}  // namespace quorvel
