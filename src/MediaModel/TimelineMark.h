#pragma once
// One timing mark of a capture: where a block of frames landed in the captured stream, and when, by
// the host clock and by the device's sample clock. The real-time input writes these into the mark ring
// and the capture timeline keeps them, unchanged, so the layout is plain data of fixed widths.
#include <cstdint>

namespace quorvel {

struct TimelineMark {
  struct Flag {
    static constexpr std::uint32_t hostTimeValid = 1;
    static constexpr std::uint32_t sampleTimeValid = 2;
    // Both times came from the device's stamp.
    static constexpr std::uint32_t stamped = hostTimeValid | sampleTimeValid;
    // The block's stamp had no host time: the host clock was read when the block arrived.
    static constexpr std::uint32_t hostTimeFallback = 4;
    // First mark after the sample clock jumped away from where the previous blocks predicted.
    static constexpr std::uint32_t afterDiscontinuity = 8;
    // First mark after frames were lost from the sound ring.
    static constexpr std::uint32_t afterDrop = 16;
    // The two bits that move on to the next stored mark when a mark cannot be stored.
    static constexpr std::uint32_t carried = afterDiscontinuity | afterDrop;
  };

  std::uint64_t hostTime = 0;
  double sampleTime = 0;
  std::int64_t fileFrame = 0;
  std::uint32_t frameCount = 0;
  std::uint32_t flags = 0;

  // Both times came from the device's stamp: only such marks tie the two clocks together.
  constexpr bool isAnchor() const { return (flags & (Flag::stamped | Flag::hostTimeFallback)) == Flag::stamped; }

  bool operator==(const TimelineMark&) const = default;
};

}  // namespace quorvel
