/*
 * Keeps at most one open stream, which exists exactly while continuation_ is set. start opens it,
 * send and end feed it, and closeStream closes it for end, stop and a further start.
 */
#include "CaptureBar/Doubles/FakeSeriesCapturer.h"

#include <memory>

#include "QuorvelCore/Concurrency/RunOn.h"

namespace quorvel {

Task<Expected<SeriesCaptureStart, SeriesCaptureError>> FakeSeriesCapturer::start(ScreenshotTarget target,
                                                                                 SeriesInterval interval) {
  if (holdsStart) {
    co_await withContinuation([this](Continuation<> proceed) { heldStart_.emplace(std::move(proceed)); });
  }
  auto startOnMain = [this, target, interval]() -> Expected<SeriesCaptureStart, SeriesCaptureError> {
    // Read after any hold, so an error set while the start waits still applies. It also comes
    // before closeStream, so a failed start leaves an earlier stream open.
    if (startError) return unexpected(*startError);
    closeStream();
    started_.emplace_back(target, interval);
    auto [events, continuation] = AsyncStream<SeriesCaptureEvent>::make(StreamBuffering::bufferingNewest(1));
    continuation_.emplace(std::move(continuation));
    return SeriesCaptureStart{16, 16, std::move(events)};
  };
  co_return co_await runOn(main_, std::move(startOnMain));
}

Task<void> FakeSeriesCapturer::stop() {
  auto stopOnMain = [this] {
    ++stopCount_;
    closeStream();
  };
  co_await runOn(main_, std::move(stopOnMain));
}

void FakeSeriesCapturer::send(FakeSeriesFrame frame) {
  if (!continuation_) return;
  const std::shared_ptr<const SeriesFrame> sent = std::make_shared<const FakeSeriesFrame>(std::move(frame));
  continuation_->yield(sent);
}

void FakeSeriesCapturer::end(SeriesCaptureEnd reason) {
  if (!continuation_) return;
  // The stream buffers one event, so the ending replaces a frame the reader has not taken yet. It
  // has to be sent before the stream is finished.
  continuation_->yield(reason);
  closeStream();
}

// Does nothing without an open stream, so start and stop can call it either way.
void FakeSeriesCapturer::closeStream() {
  if (continuation_) continuation_->finish();
  continuation_.reset();
}

}  // namespace quorvel
