#pragma once
// Floating-point numbers made whole for texts. A cast of NaN, an infinity or a value past the 64-bit
// range is undefined behaviour, so every text that shows a computed number goes through here.
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace quorvel::WholeNumber {

enum class Rounding { down, halfAwayFromZero };

// None for NaN; infinities and values past the range give its nearest end.
inline std::optional<std::int64_t> of(double value, Rounding rounding) {
  if (std::isnan(value)) return std::nullopt;
  const double whole = rounding == Rounding::down ? std::floor(value) : std::round(value);
  // 2^63 is exact as a double, and the first value the type cannot hold.
  constexpr double limit = 9223372036854775808.0;
  if (whole >= limit) return std::numeric_limits<std::int64_t>::max();
  if (whole < -limit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(whole);
}

}  // namespace quorvel::WholeNumber
