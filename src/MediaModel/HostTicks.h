#pragma once
// Host-clock times as plain tick counts: CLOCK_MONOTONIC in nanoseconds, the clock that stamps
// captured video frames and sound marks alike.
#include <cstdint>

#include "QuorvelCore/Concurrency/Clocks.h"

namespace quorvel::HostTicks {

inline constexpr double ticksPerSecond = 1'000'000'000.0;

inline std::uint64_t now() noexcept { return static_cast<std::uint64_t>(HostClock::now().time_since_epoch().count()); }

// Rounded half away from zero; 0 for anything not positive or not a number, the largest tick count
// for anything beyond it.
std::uint64_t ticks(double seconds);

// Negative when `to` is earlier than `from`; never overflows.
double seconds(std::uint64_t from, std::uint64_t to);

}  // namespace quorvel::HostTicks
