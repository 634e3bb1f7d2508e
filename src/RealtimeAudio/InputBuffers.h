#pragma once
// What the sound server's read callback hands the real-time path: a time stamp for the cycle and the
// cycle's sample buffers. Plain data, so that the path copies nothing it does not need.
#include <cstdint>

namespace quorvel {

struct InputTimeStamp {
  static constexpr std::uint32_t hostTimeValid = 1;
  static constexpr std::uint32_t sampleTimeValid = 2;
  // The host time does not follow on from the previous cycle's: the sound's timing moved.
  static constexpr std::uint32_t hostTimeMoved = 4;

  std::uint32_t flags = 0;
  std::uint64_t hostTime = 0;
  double sampleTime = 0;
};

// One buffer of 32-bit float samples: `channelCount` interleaved channels in `byteSize` bytes.
struct InputBuffer {
  std::uint32_t channelCount = 0;
  std::uint32_t byteSize = 0;
  const void* data = nullptr;
};

struct InputBufferList {
  std::uint32_t bufferCount = 0;
  const InputBuffer* buffers = nullptr;
};

}  // namespace quorvel
