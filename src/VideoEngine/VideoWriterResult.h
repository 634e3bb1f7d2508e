#pragma once
// How a movie writer finished.
#include <optional>
#include <string>

#include "VideoAnalysis/ProtectedContentMonitor.h"
#include "VideoEngine/VideoWriterStatistics.h"

namespace quorvel {

struct VideoWriterResult {
  // The session started and at least one picture was written.
  bool wroteVideo = false;
  // The final recorded seconds when video was written, else 0.
  double duration = 0;
  VideoWriterStatistics statistics;
  std::optional<std::string> failure;
  // When present the movie ends at its `detectedAt`; only the part up to `keepUntil` is worth keeping.
  std::optional<ProtectedContentMonitor::Detection> detection;
  // The encoding machinery, for the log.
  std::string encoder;
  // The codec's raw value: "hevc" or "h264".
  std::string codec;

  bool operator==(const VideoWriterResult&) const = default;
};

}  // namespace quorvel
