#pragma once
// Float samples in [-1, 1] as stored integers: scaled by 2^(bits-1), rounded to nearest, clamped.
// A sample that is not a number becomes silence.
#include <cstdint>

namespace quorvel {

std::int16_t int16Sample(float value);
// In the low 24 bits' range.
std::int32_t int24Sample(float value);

}  // namespace quorvel
