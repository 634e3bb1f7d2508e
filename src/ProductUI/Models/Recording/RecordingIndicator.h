#pragma once
// What a recording that starts, runs, is paused or finishes shows in its status item and controls.
#include <optional>
#include <string>
#include <string_view>

#include "Recording/RecordingMode.h"
#include "Recording/RecordingState.h"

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

  // Only while a recording starts, runs, is paused or finishes.
  static std::optional<RecordingIndicator> from(const RecordingState& state);

  // "M:SS" or "H:MM:SS"; none while starting.
  std::optional<std::string> clock() const;
  bool canPause() const { return phase == Phase::recording; }
  bool canResume() const { return phase == Phase::paused; }
  bool canStop() const { return phase != Phase::finishing; }
  // The product's mark stands in the status item while the picture is being taken.
  bool showsRecordingMark() const { return phase == Phase::starting || phase == Phase::recording; }
  std::string_view symbolName() const;

  bool operator==(const RecordingIndicator&) const = default;
};

}  // namespace quorvel
