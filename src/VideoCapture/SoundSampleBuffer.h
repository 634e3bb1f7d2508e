#pragma once
// One block of sound as a capture delivers it: interleaved linear PCM (32-bit float or signed 16-bit)
// at any rate and channel count, or bytes in an encoding the recorder cannot read, stamped with the
// host-clock time of its first frame. Immutable once made, so blocks pass between threads shared.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "VideoRecorderModel/CaptureTime.h"

namespace quorvel {

struct SoundSampleBuffer {
  enum class Encoding { float32, int16, other };

  Encoding encoding = Encoding::float32;
  int channelCount = 0;
  double sampleRate = 0;
  std::int64_t frameCount = 0;
  CaptureTime presentationTime;
  std::vector<std::byte> bytes;

  // A float block of `samples` (interleaved, `channels` per frame).
  static SoundSampleBuffer float32(std::span<const float> samples, int channels, double rate, CaptureTime time);

  // Linear PCM with at least one channel, a rate above 0, at least one frame and the bytes for all of them.
  bool isReadablePCM() const;
  // Frames ÷ rate; 0 without a rate.
  double seconds() const;
  // The frames from `first` on as a block of their own, stamped `time`; without frames when `first` lies
  // at or past the end or the block is not readable PCM.
  SoundSampleBuffer framesFrom(std::int64_t first, CaptureTime time) const;
  // The frames before `end` as a block of their own, stamped as this one; without frames when `end` is 0
  // or less or the block is not readable PCM.
  SoundSampleBuffer framesBefore(std::int64_t end) const;
  // Only for readable PCM in that encoding; empty otherwise.
  std::span<const float> floatSamples() const;
  std::span<const std::int16_t> int16Samples() const;
};

}  // namespace quorvel
