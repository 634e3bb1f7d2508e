#pragma once
// What the capture bar hands to the recording feature when the person chose to record.
#include <variant>

#include "CaptureBar/Choices/ScreenshotTarget.h"

namespace quorvel {

struct RecordingIntent {
  using Target = std::variant<WindowTarget, AreaTarget, DisplayTarget>;
  // Whether the recording takes the computer's sound.
  enum class SystemSound { none, all };

  Target target;
  SystemSound systemSound = SystemSound::none;
  bool microphone = false;

  bool operator==(const RecordingIntent&) const = default;
};

}  // namespace quorvel
