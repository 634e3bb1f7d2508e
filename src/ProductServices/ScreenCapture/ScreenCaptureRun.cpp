/*
 * Stops the picture stream and then its sounds in turn, and finally drains the handler's queue.
 */
#include "ProductServices/ScreenCapture/ScreenCaptureRun.h"

namespace quorvel {

ScreenCaptureRun::ScreenCaptureRun(std::unique_ptr<ScreenStream> stream,
                                   std::vector<std::shared_ptr<WindowCaptureRun>> sounds,
                                   std::shared_ptr<CaptureSampleHandling> handler)
    : stream_(std::move(stream)), sounds_(std::move(sounds)), handler_(std::move(handler)) {}

Task<void> ScreenCaptureRun::stop() {
  stream_->stop();
  for (const auto& sound : sounds_) {
    const std::shared_ptr<WindowCaptureRun> stopping = sound;
    co_await stopping->stop();
  }
  // Comes last because stopping the stream can itself queue one more idle frame, for ticks still
  // owed.
  handler_->sampleQueue().sync([] {});
}

}  // namespace quorvel
