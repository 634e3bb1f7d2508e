#pragma once
// A media time as a rational number: `value` units of 1/`timescale` second. 1/2 and 2/4 are different
// times.
#include <cstdint>

namespace quorvel {

struct CaptureTime {
  std::int64_t value = 0;
  std::int32_t timescale = 0;

  static constexpr CaptureTime invalid() { return {}; }
  // Nanoseconds, rounded half away from zero; `invalid` for a time that is not finite or whose
  // nanoseconds a 64-bit count cannot hold.
  static CaptureTime fromSeconds(double seconds);

  constexpr bool isValid() const { return timescale > 0; }
  // NaN unless valid.
  double seconds() const;

  bool operator==(const CaptureTime&) const = default;
};

}  // namespace quorvel
