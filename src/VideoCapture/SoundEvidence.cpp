#include "VideoCapture/SoundEvidence.h"

#include <array>

#include "VideoAnalysis/AudioLevelSummary.h"

namespace quorvel {

SoundEvidence soundEvidence(const SoundSampleBuffer& buffer) {
  const double seconds = buffer.seconds();
  if (!buffer.isReadablePCM()) return {false, seconds};
  if (buffer.encoding == SoundSampleBuffer::Encoding::float32) return soundEvidence(buffer.floatSamples(), seconds);
  AudioLevelSummary summary;
  const std::array<std::span<const std::int16_t>, 1> channels{buffer.int16Samples()};
  summary.addInt16(channels, seconds);
  return {summary.buffersAboveThreshold() >= 1, seconds};
}

SoundEvidence soundEvidence(std::span<const float> samples, double seconds) {
  AudioLevelSummary summary;
  const std::array<std::span<const float>, 1> channels{samples};
  summary.add(channels, seconds);
  return {summary.buffersAboveThreshold() >= 1, seconds};
}

}  // namespace quorvel
