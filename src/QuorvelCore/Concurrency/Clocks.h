#pragma once
// The system's clocks as std::chrono clocks counting nanoseconds. ContinuousClock (CLOCK_BOOTTIME)
// keeps counting while the computer sleeps: countdowns, timings and sleeps use it. HostClock
// (CLOCK_MONOTONIC) stamps video frames and audio marks, which share that time base.
#include <time.h>

#include <chrono>
#include <cstdint>
#include <ratio>

namespace quorvel {

template <clockid_t Clock>
struct PosixClock {
  using rep = std::int64_t;
  using period = std::nano;
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<PosixClock, duration>;
  static constexpr bool is_steady = true;
  static constexpr clockid_t clockId = Clock;

  static time_point now() noexcept {
    timespec time{};
    clock_gettime(Clock, &time);
    return time_point(duration(static_cast<rep>(time.tv_sec) * 1'000'000'000 + time.tv_nsec));
  }
};

using ContinuousClock = PosixClock<CLOCK_BOOTTIME>;
using HostClock = PosixClock<CLOCK_MONOTONIC>;

}  // namespace quorvel
