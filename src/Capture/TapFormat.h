#pragma once
// How a tap delivers its samples, as found when the capture starts; a later difference in any field
// means the recording no longer matches what it was set up for.
#include <cstdint>
#include <string>

namespace quorvel {

struct TapFormat {
  double sampleRate = 0;
  std::int64_t channelCount = 0;
  bool isInterleaved = true;
  bool isFloat32 = true;
  std::int64_t bytesPerFrame = 0;

  // "48000 Hz, 2 channels, float32, interleaved": how logs and messages name the format.
  std::string description() const;

  bool operator==(const TapFormat&) const = default;
};

}  // namespace quorvel
