#pragma once
// The recording engine's observable state; it publishes one value per change.
#include <chrono>
#include <cstdint>
#include <optional>

#include "QuorvelCore/Text/Uuid.h"
#include "VideoRecorderModel/SavedVideo.h"
#include "VideoRecorderModel/VideoFormat.h"
#include "VideoRecorderModel/VideoRecorderPhase.h"
#include "VideoRecorderModel/VideoRecorderProblem.h"
#include "VideoRecorderModel/VideoSource.h"

namespace quorvel {

struct VideoRecorderSnapshot {
  VideoRecorderPhase phase = VideoRecorderPhase::idle;
  std::optional<VideoSource> source;
  std::optional<VideoFormat> format;
  double recordedSeconds = 0;
  std::optional<std::chrono::system_clock::time_point> startedAt;
  // Why the attempt did not start, or ended other than normally.
  std::optional<VideoRecorderProblem> problem;
  std::optional<VideoRecorderNotice> notice;
  // The video the latest recording saved.
  std::optional<SavedVideo> lastSaved;
  std::int64_t droppedFrames = 0;
  std::optional<VideoSoundEvidence> soundEvidence;
  std::optional<Uuid> recordingID;
  // Absent when the recording takes no microphone.
  std::optional<double> microphoneSeconds;

  bool operator==(const VideoRecorderSnapshot&) const = default;
};

}  // namespace quorvel
