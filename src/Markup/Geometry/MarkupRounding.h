#pragma once
// The two number rules every markup position obeys: edits land on hundredths of a pixel, and a double
// that becomes a whole pixel is limited while still a double, since documents read from disk may hold
// any finite value and an out-of-range conversion would be undefined.
#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvel::MarkupRounding {

// Rounded to hundredths, halves away from zero (1.005 gives 1.0: it is 100.4999... hundredths).
inline double hundredths(double value) { return std::round(value * 100.0) / 100.0; }

// The nearest integer a signed 64-bit value holds; NaN gives 0.
inline std::int64_t toInt64(double value) {
  constexpr double limit = 9223372036854775808.0;  // 2^63
  if (std::isnan(value)) return 0;
  if (value >= limit) return std::numeric_limits<std::int64_t>::max();
  if (value < -limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

}  // namespace quorvel::MarkupRounding
