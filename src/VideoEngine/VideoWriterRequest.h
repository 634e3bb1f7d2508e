#pragma once
// Everything a writer factory needs to know about one movie.
#include <filesystem>
#include <functional>

#include "VideoAnalysis/ProtectedContentMonitor.h"
#include "VideoEngine/VideoWriterEvent.h"
#include "VideoRecorderModel/CaptureProblems.h"
#include "VideoRecorderModel/VideoFormat.h"

namespace quorvel {

struct VideoWriterRequest {
  // The movie file to create.
  std::filesystem::path url;
  VideoFormat format;
  // Of the video track, in pixels.
  int width = 0;
  int height = 0;
  // Draw the corner mark into every picture.
  bool marksPicture = false;
  ProtectedContentMonitor::Configuration monitor;
  // Seconds between movie fragments, so that an interrupted file stays readable up to its last
  // fragment; 0 or less writes an unfragmented movie.
  double fragmentInterval = 2.0;
  bool recordsMicrophone = false;
  // A track for the recorded app's or the whole computer's sound.
  bool recordsSound = false;
  bool detectsProtectedContent = false;
  // Both may be called from any thread and must not block.
  std::function<void(VideoWriterEvent)> events;
  // A capture back end's report that the capture ended on its own, passed on.
  std::function<void(CaptureStopReason)> stopped;
};

}  // namespace quorvel
