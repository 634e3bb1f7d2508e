#pragma once
// The one clock text of the interface: "M:SS" below an hour, "H:MM:SS" from an hour on, up to
// 99:59:59. Seconds are counted down to whole ones, never rounded up.
#include <string>

namespace quorvel::ClockText {

inline constexpr double longestSeconds = 359999;

// "0:00" for anything that is not a finite number above zero (infinity too).
std::string string(double seconds);

}  // namespace quorvel::ClockText
