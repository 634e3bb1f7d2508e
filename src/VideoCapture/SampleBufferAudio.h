#pragma once
// A captured sound block behind the recording model's audio contract, so that the movie writer gets
// the block itself back. Shares the block; valid as long as it lives.
#include <memory>

#include "VideoCapture/SoundSampleBuffer.h"
#include "VideoRecorderModel/CaptureBackends.h"
#include "VideoRecorderModel/CaptureSamples.h"

namespace quorvel {

class SampleBufferAudio final : public CapturedAudio {
 public:
  explicit SampleBufferAudio(std::shared_ptr<const SoundSampleBuffer> sampleBuffer)
      : sampleBuffer_(std::move(sampleBuffer)) {}

  const std::shared_ptr<const SoundSampleBuffer>& sampleBuffer() const { return sampleBuffer_; }

  CaptureTime presentationTime() const override { return sampleBuffer_->presentationTime; }
  std::int64_t frameCount() const override { return sampleBuffer_->frameCount; }
  int channelCount() const override { return sampleBuffer_->channelCount; }
  double sampleRate() const override { return sampleBuffer_->sampleRate; }
  // Never offered: readers that need the samples read the block.
  bool withFloatSamples(const std::function<void(std::span<const float>)>&) const override { return false; }

 private:
  std::shared_ptr<const SoundSampleBuffer> sampleBuffer_;
};

// How a capture back end hands a block to its receiver, on the receiver's sample queue.
inline void deliverAudio(CaptureSampleHandling& handler, std::shared_ptr<const SoundSampleBuffer> block) {
  handler.captureDidOutputAudio(SampleBufferAudio(std::move(block)));
}
inline void deliverMicrophone(CaptureSampleHandling& handler, std::shared_ptr<const SoundSampleBuffer> block) {
  handler.captureDidOutputMicrophone(SampleBufferAudio(std::move(block)));
}

}  // namespace quorvel
