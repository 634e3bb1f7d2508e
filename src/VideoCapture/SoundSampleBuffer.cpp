/*
 * Builds, measures and cuts blocks of interleaved PCM. Both cuts share one helper that copies a
 * clamped range of frames into a new block and leaves the source as it was. Whatever reads the
 * bytes here asks isReadablePCM first, because that check ties the frame count to the bytes really
 * held.
 */
#include "VideoCapture/SoundSampleBuffer.h"

#include <algorithm>
#include <cstring>

namespace quorvel {
namespace {

// Of a block of linear PCM with channels.
std::size_t soundFrameBytes(const SoundSampleBuffer& buffer) {
  const std::size_t sampleSize =
      buffer.encoding == SoundSampleBuffer::Encoding::float32 ? sizeof(float) : sizeof(std::int16_t);
  return static_cast<std::size_t>(buffer.channelCount) * sampleSize;
}

// Frames `first` up to `end` of `buffer`, clamped to its frames, as a block stamped `time`.
SoundSampleBuffer soundFramesBetween(const SoundSampleBuffer& buffer, std::int64_t first, std::int64_t end,
                                     CaptureTime time) {
  SoundSampleBuffer part;
  part.encoding = buffer.encoding;
  part.channelCount = buffer.channelCount;
  part.sampleRate = buffer.sampleRate;
  part.presentationTime = time;
  first = std::max<std::int64_t>(first, 0);
  end = std::min(end, buffer.frameCount);
  // Format and time are already set here, so an unreadable block or an empty range gives a block
  // with 0 frames and no bytes rather than an error.
  if (!buffer.isReadablePCM() || first >= end) return part;
  const std::size_t frameBytes = soundFrameBytes(buffer);
  part.frameCount = end - first;
  const auto from = buffer.bytes.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(first) * frameBytes);
  part.bytes.assign(from, from + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(part.frameCount) * frameBytes));
  return part;
}

}  // namespace

SoundSampleBuffer SoundSampleBuffer::float32(std::span<const float> samples, int channels, double rate,
                                             CaptureTime time) {
  SoundSampleBuffer buffer;
  buffer.channelCount = channels;
  buffer.sampleRate = rate;
  // Integer division leaves an incomplete last frame out of the count: 7 samples in 2 channels
  // make 3 frames. A channel count of 0 or less gives 0 frames instead of dividing by it.
  buffer.frameCount = channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
  buffer.presentationTime = time;
  buffer.bytes.resize(samples.size_bytes());
  if (!samples.empty()) std::memcpy(buffer.bytes.data(), samples.data(), samples.size_bytes());
  return buffer;
}

bool SoundSampleBuffer::isReadablePCM() const {
  if (encoding == Encoding::other || channelCount < 1 || !(sampleRate > 0) || frameCount < 1) return false;
  // Dividing the bytes, rather than multiplying the frames, cannot overflow on a huge frame count:
  // 3840 bytes of stereo float hold 3840 / 8 = 480 frames. The test above has already ruled out 0
  // channels, and so a divisor of 0.
  return static_cast<std::uint64_t>(frameCount) <= bytes.size() / soundFrameBytes(*this);
}

double SoundSampleBuffer::seconds() const {
  if (!(sampleRate > 0) || frameCount < 1) return 0;
  return static_cast<double>(frameCount) / sampleRate;
}

SoundSampleBuffer SoundSampleBuffer::framesFrom(std::int64_t first, CaptureTime time) const {
  return soundFramesBetween(*this, first, frameCount, time);
}

SoundSampleBuffer SoundSampleBuffer::framesBefore(std::int64_t end) const {
  return soundFramesBetween(*this, 0, end, presentationTime);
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
