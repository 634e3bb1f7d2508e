/*
 * Converts between seconds and unsigned host-clock ticks.
 */
#include "MediaModel/HostTicks.h"

#include <cmath>
#include <limits>

namespace quorvel::HostTicks {

std::uint64_t ticks(double seconds) {
  const double rounded = std::round(seconds * ticksPerSecond);
  if (!(rounded > 0) || !std::isfinite(rounded)) return 0;
  // The cutoff is 2^64, because the largest tick count has no exact double.
  if (rounded >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(rounded);
}

double seconds(std::uint64_t from, std::uint64_t to) {
  // Subtracting the smaller from the larger keeps the unsigned difference from wrapping.
  if (to >= from) return static_cast<double>(to - from) / ticksPerSecond;
  return -static_cast<double>(from - to) / ticksPerSecond;
}

}  // namespace quorvel::HostTicks
