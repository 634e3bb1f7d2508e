#pragma once
// What one block of sound tells the protected-picture detector: how long it lasts and whether it can
// be heard (a level above the presence threshold of AudioLevelSummary).
#include <span>

#include "VideoCapture/SoundSampleBuffer.h"

namespace quorvel {

struct SoundEvidence {
  bool audible = false;
  double seconds = 0;

  bool operator==(const SoundEvidence&) const = default;
};

// Not audible unless the block is readable PCM.
SoundEvidence soundEvidence(const SoundSampleBuffer& buffer);
// Float samples, one span per buffer (a plane of planar sound, or all channels interleaved).
SoundEvidence soundEvidence(std::span<const std::span<const float>> buffers, double seconds);

}  // namespace quorvel
