#pragma once
// The counters of one movie writer.
#include <cstdint>

namespace quorvel {

struct VideoWriterStatistics {
  // From the start of the writing session to the latest end written on any track; 0 before it started.
  double recordedSeconds = 0;
  std::int64_t framesWritten = 0;
  // Arrived but not written: the video input was full, or the corner mark could not be drawn.
  std::int64_t framesDropped = 0;
  std::int64_t audioChunksWritten = 0;
  std::int64_t audioChunksDropped = 0;
  // Normal picture counted by the protected-picture detector.
  double normalPictureSeconds = 0;
  std::int64_t microphoneChunksWritten = 0;
  std::int64_t microphoneChunksDropped = 0;
  double microphoneSeconds = 0;
  // Times the last picture was written again because no new one came.
  std::int64_t stillPicturesWritten = 0;

  bool operator==(const VideoWriterStatistics&) const = default;
};

}  // namespace quorvel
