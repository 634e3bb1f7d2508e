#pragma once
// What the recording model asks the engine to record, and how.
#include <filesystem>
#include <optional>

#include "VideoRecorderModel/VideoFormat.h"
#include "VideoRecorderModel/VideoSound.h"
#include "VideoRecorderModel/VideoSource.h"

namespace quorvel {

struct VideoRecordingRequest {
  VideoSource source;
  VideoFormat format;
  VideoSoundSource sound;
  // The library folder the finished movie is placed under.
  std::filesystem::path libraryRoot;
  bool createsLibraryFolder = false;
  // Draw the corner mark into the picture.
  bool marksPicture = false;
  // Absent for no microphone.
  std::optional<VideoMicrophone> microphone;

  bool operator==(const VideoRecordingRequest&) const = default;
};

}  // namespace quorvel
