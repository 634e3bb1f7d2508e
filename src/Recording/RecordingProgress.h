#pragma once
// How a running recording is going, and how one stopped for protected content ended.
#include <cstdint>
#include <optional>

#include "QuorvelCore/Text/Uuid.h"
#include "Recording/RecordedMovie.h"
#include "Recording/RecordingMode.h"

namespace quorvel {

struct RecordingProgress {
  RecordingMode mode = RecordingMode::app;
  // Never negative.
  double elapsedSeconds = 0;
  // Once the engine has given one.
  std::optional<Uuid> recordingID;
  // The engine's latest microphone figure; absent without a microphone.
  std::optional<double> microphoneSeconds;
  // The microphone figure has not grown for a while of recording.
  bool microphoneIsSilent = false;
  bool pictureIsBlank = false;
  std::int64_t droppedPictures = 0;

  bool operator==(const RecordingProgress&) const = default;
};

struct ProtectedStop {
  // Recorded before protected content appeared; this part is kept.
  double keptSeconds = 0;
  std::optional<RecordedMovie> movie;
  // The kept part is saved after the state was reached, so no movie is known yet.
  bool savedLater = false;

  bool operator==(const ProtectedStop&) const = default;
};

}  // namespace quorvel
