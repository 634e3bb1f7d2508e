#pragma once
// Float samples in [-1, 1] as stored integers: scaled by 2^(bits-1), rounded to nearest, clamped.
// A sample that is not a number becomes silence. Inline: these run once per sample written.
#include <algorithm>
#include <cstdint>

namespace quorvel {

namespace detail {

// Scaling by a power of two is exact in single precision, so the rounding is the only one. Adding and
// taking away 1.5 * 2^52 rounds a double of magnitude below 2^51 to the nearest integer, ties to even,
// as lrint does in the default rounding mode, without a call into the maths library.
inline long scaledSample(float value, float scale) {
  const float scaled = value * scale;
  const auto largest = static_cast<long>(scale) - 1;
  if (scaled >= scale) return largest;
  // Also a sample that is not a number, which fails every comparison.
  if (!(scaled > -scale)) return scaled < 0 ? -static_cast<long>(scale) : 0;
  constexpr double roundingShift = 6755399441055744.0;
  const double shifted = static_cast<double>(scaled) + roundingShift;
  return std::min(static_cast<long>(shifted - roundingShift), largest);
}

}  // namespace detail

inline std::int16_t int16Sample(float value) {
  return static_cast<std::int16_t>(detail::scaledSample(value, 32768.0F));
}

// In the low 24 bits' range.
inline std::int32_t int24Sample(float value) {
  return static_cast<std::int32_t>(detail::scaledSample(value, 8388608.0F));
}

}  // namespace quorvel
