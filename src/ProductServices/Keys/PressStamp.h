#pragma once
// When a key was pressed, in seconds of HostClock: the display server stamps key events in
// milliseconds of its own monotonic clock (wrapping at 2^32), which a local server takes from the same
// clock. The event's lag is taken off only when it is believable; otherwise the press counts as now.
#include <cstdint>

namespace quorvel::PressStamp {

// `nowSeconds`: HostClock now; `nowMilliseconds`: the same moment in the server's wrapping count.
double pressSeconds(double nowSeconds, std::uint32_t nowMilliseconds, std::uint32_t eventTime);
// Now on HostClock.
double pressSeconds(std::uint32_t eventTime);

}  // namespace quorvel::PressStamp
