/*
 * Reduces one block of sound to its length and whether it is loud enough to hear: the samples go
 * through an AudioLevelSummary made for this call alone, so no level carries over from one block
 * to the next.
 */
#include "VideoCapture/SoundEvidence.h"

#include <array>

#include "VideoAnalysis/AudioLevelSummary.h"

namespace quorvel {

SoundEvidence soundEvidence(const SoundSampleBuffer& buffer) {
  const double seconds = buffer.seconds();
  // An unreadable block still reports its length, which needs only the frame count and the rate.
  if (!buffer.isReadablePCM()) return {false, seconds};
  if (buffer.encoding == SoundSampleBuffer::Encoding::float32) {
    const std::array<std::span<const float>, 1> samples{buffer.floatSamples()};
    return soundEvidence(samples, seconds);
  }
  AudioLevelSummary summary;
  const std::array<std::span<const std::int16_t>, 1> channels{buffer.int16Samples()};
  summary.addInt16(channels, seconds);
  return {summary.buffersAboveThreshold() >= 1, seconds};
}

SoundEvidence soundEvidence(std::span<const std::span<const float>> buffers, double seconds) {
  AudioLevelSummary summary;
  summary.add(buffers, seconds);
  return {summary.buffersAboveThreshold() >= 1, seconds};
}

}  // namespace quorvel
