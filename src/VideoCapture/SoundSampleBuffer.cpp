#include "VideoCapture/SoundSampleBuffer.h"

#include <cstring>

namespace quorvel {

SoundSampleBuffer SoundSampleBuffer::float32(std::span<const float> samples, int channels, double rate,
                                             CaptureTime time) {
  SoundSampleBuffer buffer;
  buffer.channelCount = channels;
  buffer.sampleRate = rate;
  buffer.frameCount = channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
  buffer.presentationTime = time;
  buffer.bytes.resize(samples.size_bytes());
  if (!samples.empty()) std::memcpy(buffer.bytes.data(), samples.data(), samples.size_bytes());
  return buffer;
}

bool SoundSampleBuffer::isReadablePCM() const {
  if (encoding == Encoding::other || channelCount < 1 || !(sampleRate > 0) || frameCount < 1) return false;
  const std::size_t sampleSize = encoding == Encoding::float32 ? sizeof(float) : sizeof(std::int16_t);
  const auto frames = static_cast<std::uint64_t>(frameCount);
  const auto frameBytes = static_cast<std::uint64_t>(channelCount) * sampleSize;
  return frames <= bytes.size() / frameBytes;
}

double SoundSampleBuffer::seconds() const {
  if (!(sampleRate > 0) || frameCount < 1) return 0;
  return static_cast<double>(frameCount) / sampleRate;
}

std::span<const float> SoundSampleBuffer::floatSamples() const {
  if (encoding != Encoding::float32 || !isReadablePCM()) return {};
  return {reinterpret_cast<const float*>(bytes.data()), static_cast<std::size_t>(frameCount * channelCount)};
}

std::span<const std::int16_t> SoundSampleBuffer::int16Samples() const {
  if (encoding != Encoding::int16 || !isReadablePCM()) return {};
  return {reinterpret_cast<const std::int16_t*>(bytes.data()), static_cast<std::size_t>(frameCount * channelCount)};
}

}  // namespace quorvel
