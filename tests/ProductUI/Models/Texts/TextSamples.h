#pragma once
// Samples shared by the text tests: the product name the wordings are given, and the measured values at
// the edges of what a getter taking a length, level or fraction can be handed.
#include <limits>
#include <string>

namespace quorvel::TextSamples {

inline const std::string product = "Quorvel";
inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace quorvel::TextSamples
