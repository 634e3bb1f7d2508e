#pragma once
// A sample handler that keeps what a screen capture delivered: each frame's status, the last picture
// and the reported ends; tests wait on it for what they expect.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "VideoRecorderModel/CaptureBackends.h"

namespace quorvel::testing {

class StreamFrames final : public CaptureSampleHandling {
 public:
  SerialExecutor& sampleQueue() override { return queue_; }
  void captureDidOutputFrame(const CapturedFrame& frame) override;
  // Stereo blocks, one after the other.
  void captureDidOutputAudio(const CapturedAudio& audio) override;
  // Mono blocks, one after the other.
  void captureDidOutputMicrophone(const CapturedAudio& audio) override;
  void captureDidStop(const CaptureStopReason& reason) override;

  // Calls `done` under the lock after each delivery until it says yes; false, failing the test, when
  // it hung.
  bool waitUntil(const std::function<bool()>& done);
  // From now on every delivery counts as late.
  void markStopped();

  std::vector<FrameStatus> statuses;
  std::shared_ptr<const CapturedPicture> lastPicture;
  // The ticks the frames said were skipped before them.
  std::int64_t skippedTicks = 0;
  std::vector<CaptureStopReason> stops;
  std::vector<float> stereo;
  std::vector<float> microphone;
  int late = 0;

 private:
  SerialExecutor queue_{"test.samples"};
  std::mutex lock_;
  std::condition_variable changed_;
  bool stopped_ = false;
};

// 0xRRGGBB of a pixel.
std::uint32_t colourAt(const CapturedPicture& picture, int x, int y);

}  // namespace quorvel::testing
