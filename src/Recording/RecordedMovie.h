#pragma once
// A finished recording as the library and the interface see it.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "QuorvelCore/Text/Uuid.h"
#include "Recording/RecordingMode.h"

namespace quorvel {

struct SavedVideo;

struct RecordedMovie {
  // The recording's identity, given by the engine.
  Uuid id;
  std::filesystem::path fileURL;
  RecordingMode mode = RecordingMode::app;
  std::chrono::system_clock::time_point recordedAt;
  double durationSeconds = 0;
  std::optional<std::string> appName;
  std::optional<std::string> windowTitle;
  std::optional<std::string> bundleID;
  bool hasMicrophoneTrack = false;
  // Saved from a recording an earlier run left unfinished.
  bool wasRecovered = false;
  // Cut off where protected content began.
  bool endsBeforeProtectedContent = false;

  // Nothing for a video without a recording identity. The mode follows the source: none or a window is
  // app, a whole display screen, a part of one area.
  static std::optional<RecordedMovie> from(const SavedVideo& video);

  bool operator==(const RecordedMovie&) const = default;
};

}  // namespace quorvel
