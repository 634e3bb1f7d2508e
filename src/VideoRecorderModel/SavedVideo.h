#pragma once
// A finished recording, placed in the library, as the engine hands it on.
#include <chrono>
#include <filesystem>
#include <optional>

#include "QuorvelCore/Text/Uuid.h"
#include "VideoRecorderModel/VideoFormat.h"
#include "VideoRecorderModel/VideoSource.h"

namespace quorvel {

struct SavedVideo {
  std::filesystem::path fileURL;
  std::optional<VideoSource> source;
  VideoFormat format;
  // When the recording began.
  std::chrono::system_clock::time_point recordedAt;
  double duration = 0;
  // Saved from a recording an earlier run left unfinished.
  bool wasRecovered = false;
  // Cut off where protected picture began.
  bool endsBeforeProtectedContent = false;
  std::optional<Uuid> recordingID;
  bool recordedMicrophone = false;

  bool operator==(const SavedVideo&) const = default;
};

}  // namespace quorvel
