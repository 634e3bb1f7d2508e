#pragma once
// A sample handler that keeps the app-sound blocks it is given, for tests of sound back ends. Read
// what it kept with blocks(), which first waits for the deliveries already queued.
#include <memory>
#include <mutex>
#include <vector>

#include "VideoCapture/SampleBufferAudio.h"

namespace quorvel::testing {

class CollectingSoundHandler final : public CaptureSampleHandling {
 public:
  SerialExecutor& sampleQueue() override { return queue_; }
  void captureDidOutputFrame(const CapturedFrame&) override {}
  void captureDidOutputAudio(const CapturedAudio& audio) override {
    if (const auto* block = dynamic_cast<const SampleBufferAudio*>(&audio)) {
      const std::scoped_lock lock(mutex_);
      blocks_.push_back(block->sampleBuffer());
    }
  }
  void captureDidStop(const CaptureStopReason&) override {}

  std::vector<std::shared_ptr<const SoundSampleBuffer>> blocks() {
    queue_.sync([] {});
    const std::scoped_lock lock(mutex_);
    return blocks_;
  }

 private:
  SerialExecutor queue_{"test.sound"};
  std::mutex mutex_;
  std::vector<std::shared_ptr<const SoundSampleBuffer>> blocks_;
};

}  // namespace quorvel::testing
