#pragma once
// The 44-byte header of a 16-bit mono PCM WAV file: a RIFF chunk holding one format chunk and one
// data chunk, every number little endian. Sizes that do not fit in 32 bits saturate at 4294967295.
#include <array>
#include <cstddef>
#include <cstdint>

namespace quorvel {

inline constexpr std::size_t wavHeaderSize = 44;

// `frames` below 0 count as 0.
std::array<std::uint8_t, wavHeaderSize> wavHeader(std::int64_t frames, std::int64_t sampleRate);

}  // namespace quorvel
