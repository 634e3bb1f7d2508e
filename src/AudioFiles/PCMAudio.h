#pragma once
// Sound in memory: interleaved 32-bit float samples, all channels of frame 0, then of frame 1, …
#include <cstdint>
#include <vector>

#include "AudioFiles/PCMFormat.h"

namespace quorvel {

struct PCMAudio {
  PCMFormat format{};
  std::vector<float> samples{};

  // Whole frames; samples after the last whole frame do not count.
  std::int64_t frameCount() const;
  double duration() const;
  // One channel's samples; empty for a channel the sound does not have.
  std::vector<float> channel(std::int64_t index) const;
  // The mean of each frame's channels.
  std::vector<float> mixedToMono() const;

  bool operator==(const PCMAudio&) const = default;
};

}  // namespace quorvel
