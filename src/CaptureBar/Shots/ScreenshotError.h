#pragma once
// Why capturing or encoding a screenshot failed.
#include <cstdint>
#include <string>

#include "CaptureBar/Choices/ScreenshotFormat.h"

namespace quorvel {

struct ScreenshotError {
  enum class Kind {
    failed,                     // the display server's capture failed with `code`
    encodingFailed,             // encoding the picture as `format` failed
    screenRecordingNotAllowed,  // this process may not read the screen
    targetUnavailable,          // the window or display is no longer there
    emptyArea,                  // the area covers less than one pixel in either direction
  };
  Kind kind = Kind::failed;
  std::int64_t code = 0;
  ScreenshotFormat format = ScreenshotFormat::png;

  static ScreenshotError failed(std::int64_t code) { return {Kind::failed, code, ScreenshotFormat::png}; }
  static ScreenshotError encodingFailed(ScreenshotFormat format) { return {Kind::encodingFailed, 0, format}; }
  static ScreenshotError screenRecordingNotAllowed() {
    return {Kind::screenRecordingNotAllowed, 0, ScreenshotFormat::png};
  }
  static ScreenshotError targetUnavailable() { return {Kind::targetUnavailable, 0, ScreenshotFormat::png}; }
  static ScreenshotError emptyArea() { return {Kind::emptyArea, 0, ScreenshotFormat::png}; }

  std::string reason() const;
  bool operator==(const ScreenshotError&) const = default;
};

}  // namespace quorvel
