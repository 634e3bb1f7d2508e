#pragma once
// A series capture in memory: records every start, fails a start with the error it was given, and
// passes on the frames and the ending that the test sends while a stream is open. Like the live
// capture, the stream keeps only the newest event the reader has not taken. A second start while a
// stream is open ends that stream first. While `holdsStart` is set, a start waits until the test lets
// it go, as a capture that is slow to open. Lives on the main executor.
#include <optional>
#include <utility>
#include <vector>

#include "CaptureBar/Doubles/FakeSeriesFrame.h"
#include "CaptureBar/Series/SeriesCapturing.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Executor.h"

namespace quorvel {

class FakeSeriesCapturer final : public SeriesCapturing {
 public:
  explicit FakeSeriesCapturer(Executor& mainExecutor) : main_(mainExecutor) {}

  // Frames of 16 × 16 pixels.
  Task<Expected<SeriesCaptureStart, SeriesCaptureError>> start(ScreenshotTarget target,
                                                               SeriesInterval interval) override;
  // Counted also without a stream.
  Task<void> stop() override;

  // Both are ignored without an open stream; an ending closes the stream after it.
  void send(FakeSeriesFrame frame);
  void end(SeriesCaptureEnd reason);

  bool isStreaming() const { return continuation_.has_value(); }
  const std::vector<std::pair<ScreenshotTarget, SeriesInterval>>& started() const { return started_; }
  int stopCount() const { return stopCount_; }

  void releaseStart() { std::exchange(heldStart_, std::nullopt)->resume(); }
  bool isHoldingStart() const { return heldStart_.has_value(); }

  // Fails the next starts while set; a failed start records nothing.
  std::optional<SeriesCaptureError> startError;
  bool holdsStart = false;

 private:
  void closeStream();

  Executor& main_;
  std::vector<std::pair<ScreenshotTarget, SeriesInterval>> started_;
  int stopCount_ = 0;
  std::optional<AsyncStream<SeriesCaptureEvent>::Continuation> continuation_;
  std::optional<Continuation<>> heldStart_;
};

}  // namespace quorvel
