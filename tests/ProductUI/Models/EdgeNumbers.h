#pragma once
// The measured values at the edges of what a model or a wording can be handed: a length, level, time
// or fraction that is not a number or is infinite.
#include <limits>

namespace quorvel::EdgeNumbers {

inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

}  // namespace quorvel::EdgeNumbers
