/*
 * Works on interleaved samples, where a channel's value lies at frame * channels + index. Both
 * extractions count on frameCount() to leave out a last, incomplete frame.
 */
#include "AudioFiles/PCMAudio.h"

namespace quorvel {

std::int64_t PCMAudio::frameCount() const {
  if (format.channelCount <= 0) return 0;
  return static_cast<std::int64_t>(samples.size()) / format.channelCount;
}

// Written as a negation so that a NaN rate also gives 0 and not a NaN duration.
double PCMAudio::duration() const {
  if (!(format.sampleRate > 0)) return 0;
  return static_cast<double>(frameCount()) / format.sampleRate;
}

std::vector<float> PCMAudio::channel(std::int64_t index) const {
  const std::int64_t channels = format.channelCount;
  // Fewer samples than channels means not one whole frame.
  if (index < 0 || index >= channels || channels <= 0 || static_cast<std::int64_t>(samples.size()) < channels) {
    return {};
  }
  if (channels == 1) return samples;
  std::vector<float> picked;
  picked.reserve(static_cast<std::size_t>(frameCount()));
  for (std::int64_t frame = 0; frame < frameCount(); ++frame) {
    // In stereo, channel 1 of frame 3 is sample 3 * 2 + 1 = 7.
    picked.push_back(samples[static_cast<std::size_t>(frame * channels + index)]);
  }
  return picked;
}

std::vector<float> PCMAudio::mixedToMono() const {
  const std::int64_t channels = format.channelCount;
  if (channels <= 0 || static_cast<std::int64_t>(samples.size()) < channels) return {};
  if (channels == 1) return samples;
  // Stereo values 0.5 and -0.25 sum to 0.25 and, scaled by 0.5, give 0.125.
  const float scale = 1.0F / static_cast<float>(channels);
  std::vector<float> mono;
  mono.reserve(static_cast<std::size_t>(frameCount()));
  for (std::int64_t frame = 0; frame < frameCount(); ++frame) {
    float sum = 0;
    for (std::int64_t index = 0; index < channels; ++index) {
      sum += samples[static_cast<std::size_t>(frame * channels + index)];
    }
    mono.push_back(sum * scale);
  }
  return mono;
}

}  // namespace quorvel
