#pragma once
// The microphone's sound, in whatever PCM form it comes (float or 16-bit, 1 to 8 channels or more, any
// rate, changing between blocks), as mono 32-bit float at 48 kHz: the channels averaged, the rate
// converted. The converter and its output buffer are kept while the format stays the same. One per
// movie writer, used on its sample queue only.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "VideoCapture/SoundSampleBuffer.h"

namespace quorvel {

class MicrophoneSound {
 public:
  static constexpr int sampleRate = 48'000;

  MicrophoneSound();
  ~MicrophoneSound();
  MicrophoneSound(const MicrophoneSound&) = delete;
  MicrophoneSound& operator=(const MicrophoneSound&) = delete;

  // The block's sound, valid until the next call; none for a block that is not readable PCM, too long
  // to convert at once, or that the converter refuses. The converter may hold back a few frames, which
  // come with the next block.
  std::optional<std::span<const float>> convert(const SoundSampleBuffer& buffer);

  // A mono 48 kHz float block of `count` frames at `nanoseconds` on the host clock: the samples, or
  // silence without them. None for a count below 1 or fewer samples than the count.
  static std::optional<std::shared_ptr<const SoundSampleBuffer>> sampleBuffer(
      std::optional<std::span<const float>> samples, std::int64_t count, std::int64_t nanoseconds);

 private:
  struct Converter;
  std::unique_ptr<Converter> converter_;
};

}  // namespace quorvel
