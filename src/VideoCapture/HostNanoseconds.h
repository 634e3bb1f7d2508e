#pragma once
// Capture times as the movie writer counts them: host-clock nanoseconds (CLOCK_MONOTONIC), one integer
// scale for pictures and sound alike.
#include <cstdint>
#include <optional>

#include "VideoRecorderModel/CaptureTime.h"

namespace quorvel {

inline constexpr std::int64_t nanosecondsPerSecond = 1'000'000'000;

// Now, on the clock that stamps captured pictures and sound.
std::int64_t hostNanosecondsNow();
// Rounded half away from zero; absent for an invalid time or one that 64 bits of nanoseconds cannot hold.
std::optional<std::int64_t> hostNanoseconds(CaptureTime time);
CaptureTime captureTimeOfNanoseconds(std::int64_t nanoseconds);
// Seconds as nanoseconds, rounded half away from zero (the seconds are small and finite).
std::int64_t nanosecondsOfSeconds(double seconds);
double secondsOfNanoseconds(std::int64_t nanoseconds);

}  // namespace quorvel
