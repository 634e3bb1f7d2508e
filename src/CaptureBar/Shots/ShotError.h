#pragma once
// Why a screenshot failed, and whether its picture reached the clipboard before the failure.
#include <string>

#include "CaptureBar/Choices/ScreenshotFormat.h"
#include "CaptureBar/Shots/ScreenshotError.h"
#include "CaptureBar/Shots/ShotFileError.h"

namespace quorvel {

struct ShotError {
  enum class Kind {
    capture,    // the capturer failed with `captureError`
    encoding,   // encoding the picture as `format` failed
    save,       // the file writer failed with `fileError`
    cancelled,  // the screenshot's task was cancelled before its capture returned
  };
  Kind kind = Kind::cancelled;
  ScreenshotError captureError;
  ScreenshotFormat format = ScreenshotFormat::png;
  ShotFileError fileError;
  // For encoding and save: the picture is on the clipboard all the same.
  bool copied = false;

  static ShotError capture(ScreenshotError error) { return {Kind::capture, error, {}, {}, false}; }
  static ShotError encoding(ScreenshotFormat format, bool copied) { return {Kind::encoding, {}, format, {}, copied}; }
  static ShotError save(ShotFileError error, bool copied) { return {Kind::save, {}, {}, error, copied}; }
  static ShotError cancelled() { return {}; }

  std::string reason() const;
  bool operator==(const ShotError&) const = default;
};

}  // namespace quorvel
