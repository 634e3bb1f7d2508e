#pragma once
// What the engine asks of a screen capture.
#include <optional>

#include "VideoRecorderModel/CaptureArea.h"
#include "VideoRecorderModel/VideoFormat.h"
#include "VideoRecorderModel/VideoSound.h"

namespace quorvel {

struct WindowCaptureConfiguration {
  // Of the pictures delivered, in pixels.
  int width = 0;
  int height = 0;
  // At most this many pictures a second.
  VideoFrameRate frameRate = VideoFrameRate::fps30;
  // Deliver the sound the capture carries.
  bool capturesAppSound = false;
  // Also deliver this microphone's sound.
  std::optional<VideoMicrophone> microphone;
  bool showsCursor = false;
  // Only this part of the display, in points.
  std::optional<CaptureRect> sourceRect;

  bool operator==(const WindowCaptureConfiguration&) const = default;
};

}  // namespace quorvel
