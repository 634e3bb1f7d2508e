#pragma once
// Time sums and conversions to the nanosecond counts of the clocks that stop at the ends of their
// range instead of wrapping around: a sleep "for ever" or a file dated after 2262 would otherwise land
// far in the past. Header only, so that the concurrency runtime below QuorvelCore can use it too.
#include <chrono>
#include <cstdint>
#include <type_traits>

namespace quorvel::SaturatingTime {

// a + b, held at the largest or the smallest count when the exact sum does not fit.
constexpr std::chrono::nanoseconds sum(std::chrono::nanoseconds a, std::chrono::nanoseconds b) {
  std::int64_t total = 0;
  if (!__builtin_add_overflow(a.count(), b.count(), &total)) return std::chrono::nanoseconds(total);
  return b.count() > 0 ? std::chrono::nanoseconds::max() : std::chrono::nanoseconds::min();
}

template <class Clock>
constexpr std::chrono::time_point<Clock, std::chrono::nanoseconds> sum(
    std::chrono::time_point<Clock, std::chrono::nanoseconds> time, std::chrono::nanoseconds duration) {
  return std::chrono::time_point<Clock, std::chrono::nanoseconds>(sum(time.time_since_epoch(), duration));
}

// |a - b|, held at the largest count when it does not fit: a file dated at one end of the clock and a
// date at the other.
constexpr std::chrono::nanoseconds distance(std::chrono::nanoseconds a, std::chrono::nanoseconds b) {
  std::int64_t difference = 0;
  if (__builtin_sub_overflow(a.count(), b.count(), &difference) ||
      difference == std::chrono::nanoseconds::min().count()) {
    return std::chrono::nanoseconds::max();
  }
  return std::chrono::nanoseconds(difference < 0 ? -difference : difference);
}

// A time stamp in whole seconds and nanoseconds (timespec, statx) as nanoseconds, held at the ends.
constexpr std::chrono::nanoseconds fromTimestamp(std::int64_t seconds, std::int64_t nanoseconds) {
  std::int64_t scaled = 0;
  if (__builtin_mul_overflow(seconds, std::int64_t{1'000'000'000}, &scaled)) {
    return seconds > 0 ? std::chrono::nanoseconds::max() : std::chrono::nanoseconds::min();
  }
  return sum(std::chrono::nanoseconds(scaled), std::chrono::nanoseconds(nanoseconds));
}

// The same stamp as a date on the system clock, whose ticks are nanoseconds.
constexpr std::chrono::system_clock::time_point dateFromTimestamp(std::int64_t seconds, std::int64_t nanoseconds) {
  static_assert(std::is_same_v<std::chrono::system_clock::duration, std::chrono::nanoseconds>);
  return std::chrono::system_clock::time_point(fromTimestamp(seconds, nanoseconds));
}

}  // namespace quorvel::SaturatingTime
