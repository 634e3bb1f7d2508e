#pragma once
// The screen capture of one series: one stream of the target at the series' interval, without
// pointer or sound. Frames the series cannot take in time are lost before they reach it.
#include <cstdint>

#include "CaptureBar/Choices/ScreenshotTarget.h"
#include "CaptureBar/Series/SeriesCaptureError.h"
#include "CaptureBar/Series/SeriesCaptureEvent.h"
#include "CaptureBar/Series/SeriesInterval.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

// What a started capture reports: the size of its frames and its events, in the order they happen.
struct SeriesCaptureStart {
  std::int64_t pixelWidth = 0;
  std::int64_t pixelHeight = 0;
  AsyncStream<SeriesCaptureEvent> events;
};

class SeriesCapturing {
 public:
  virtual ~SeriesCapturing() = default;

  virtual Task<Expected<SeriesCaptureStart, SeriesCaptureError>> start(ScreenshotTarget target,
                                                                       SeriesInterval interval) = 0;
  // No frame is needed after it returns.
  virtual Task<void> stop() = 0;
};

}  // namespace quorvel
