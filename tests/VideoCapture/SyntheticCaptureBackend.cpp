/*
 * Acts as a screen capture in real time: a thread works out when the next picture and sound blocks
 * are due on the monotonic clock, sleeps until the earliest and queues that sample on the
 * handler's sample queue. Starting a capture prepares the pictures and then launches the thread.
 * Stopping raises a flag that the thread reads between samples, joins it, and only then goes
 * through the handler's queue.
 */
#include "SyntheticCaptureBackend.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "CapturedSamples.h"
#include "VideoCapture/HostNanoseconds.h"
#include "VideoCapture/SampleBufferAudio.h"

namespace quorvel::testing {
namespace {

std::int64_t syntheticHostNow() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * nanosecondsPerSecond + now.tv_nsec;
}

class SyntheticCaptureRun final : public WindowCaptureRun {
 public:
  SyntheticCaptureRun(WindowCaptureConfiguration configuration, std::shared_ptr<CaptureSampleHandling> handler)
      : handler_(std::move(handler)) {
    // Noise is made before the thread starts, so that delivery only passes on a shared picture.
    // Frame n shows picture n % 15, so frame 16 shows picture 1 again.
    for (unsigned seed = 0; seed < 15; ++seed) {
      pictures_.push_back(noisePicture(configuration.width, configuration.height, seed));
    }
    thread_ = std::thread([this, configuration] { deliver(configuration); });
  }
  ~SyntheticCaptureRun() override { halt(); }

  Task<void> stop() override {
    halt();
    // After the join nothing more is queued; the empty call waits its turn behind the samples
    // already there.
    handler_->sampleQueue().sync([] {});
    co_return;
  }

 private:
  void halt() {
    // Both `stop` and the destructor come here, so a second call must find nothing to join. The
    // thread sees the flag only after its current sleep and that sample's delivery.
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
  }

  // Each sample is handed over on the handler's queue once its time has come.
  void deliver(const WindowCaptureConfiguration& configuration) {
    const std::int64_t start = syntheticHostNow();
    const int fps = framesPerSecond(configuration.frameRate);
    std::int64_t frames = 0, sound = 0, microphone = 0;
    while (!stopping_) {
      // Due times come from running counts, not from adding up rounded steps: at 30 frames a
      // second frame 1 is due after 33,333,333 ns and frame 3 after exactly 100,000,000 ns.
      const std::int64_t frameAt = start + frames * nanosecondsPerSecond / fps;
      const std::int64_t soundAt = start + sound * nanosecondsPerSecond / 48'000;
      const std::int64_t microphoneAt = start + microphone * nanosecondsPerSecond / 44'100;
      // A sound that is not captured borrows the picture's time, so it never cuts the sleep short.
      const std::int64_t next = std::min({frameAt, configuration.capturesAppSound ? soundAt : frameAt,
                                          configuration.microphone ? microphoneAt : frameAt});
      const timespec due{static_cast<time_t>(next / nanosecondsPerSecond),
                         static_cast<long>(next % nanosecondsPerSecond)};
      ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
      // On a tie the picture goes first; the sound's count has not moved, so its block follows in
      // the next round.
      if (next == frameAt) {
        CapturedFrame frame{FrameStatus::complete, pictures_[static_cast<std::size_t>(frames % 15)],
                            captureTimeOfNanoseconds(frameAt)};
        handler_->sampleQueue().async([handler = handler_, frame] { handler->captureDidOutputFrame(frame); });
        ++frames;
      } else if (configuration.capturesAppSound && next == soundAt) {
        auto block = toneBlock(soundAt, 1024, 2, 48'000, 440, 0.3f);
        handler_->sampleQueue().async([handler = handler_, block] { deliverAudio(*handler, block); });
        sound += 1024;
      } else {
        auto block = toneBlock(microphoneAt, 441, 2, 44'100, 1000, 0.2f);
        handler_->sampleQueue().async([handler = handler_, block] { deliverMicrophone(*handler, block); });
        microphone += 441;
      }
    }
  }

  std::shared_ptr<CaptureSampleHandling> handler_;
  std::vector<std::shared_ptr<const PixelBufferPicture>> pictures_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace

Task<Expected<std::shared_ptr<WindowCaptureRun>, WindowCaptureError>> SyntheticCaptureBackend::startCapture(
    VideoSource, WindowCaptureConfiguration configuration, std::shared_ptr<CaptureSampleHandling> handler) {
  std::shared_ptr<WindowCaptureRun> run =
      std::make_shared<SyntheticCaptureRun>(configuration, std::move(handler));
  co_return run;
}

}  // namespace quorvel::testing
