/*
 * Converts between seconds and rational media times, using a nanosecond timescale on the way in:
 * 1.5 becomes 1500000000 / 1000000000.
 */
#include "VideoRecorderModel/CaptureTime.h"

#include <cmath>
#include <limits>

namespace quorvel {

CaptureTime CaptureTime::fromSeconds(double seconds) {
  constexpr std::int32_t nanosecondsPerSecond = 1'000'000'000;
  const double nanoseconds = std::round(seconds * nanosecondsPerSecond);
  // 2^63 is exactly representable; every double below it converts without overflow.
  constexpr double limit = 9'223'372'036'854'775'808.0;
  // Checked before the cast, which is undefined for NaN or a value out of range. The lower bound
  // is inclusive because -2^63 itself fits.
  if (!std::isfinite(nanoseconds) || nanoseconds >= limit || nanoseconds < -limit) return invalid();
  return {static_cast<std::int64_t>(nanoseconds), nanosecondsPerSecond};
}

double CaptureTime::seconds() const {
  if (!isValid()) return std::numeric_limits<double>::quiet_NaN();
  return static_cast<double>(value) / timescale;
}

}  // namespace quorvel
