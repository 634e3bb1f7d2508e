#pragma once
// What a recording that starts, runs, is paused or finishes shows in its status item and controls.
#include <optional>

#include "Recording/RecordingMode.h"

namespace quorvel {

struct RecordingIndicator {
  enum class Phase { starting, recording, paused, finishing };

  Phase phase = Phase::starting;
  RecordingMode mode = RecordingMode::app;
  // None while starting.
  std::optional<double> elapsedSeconds;
  bool hasMicrophone = false;
  // Both warnings only while recording.
  bool microphoneIsSilent = false;
  bool pictureIsBlank = false;

  bool operator==(const RecordingIndicator&) const = default;
};

}  // namespace quorvel
