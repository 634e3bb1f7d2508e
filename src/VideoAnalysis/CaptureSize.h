#pragma once
// The pixel size a capture of a size in points gets: even on both sides, never below 2, with its long
// side limited so that encoders accept it.
#include <cstdint>

namespace quorvel::CaptureSize {

inline constexpr std::int64_t defaultMaximumLongSide = 3840;

struct Pixels {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool operator==(const Pixels&) const = default;
};

// A scale that is not a positive number counts as 1, a side that is not one as 0; a limit below 3
// counts as 2.
Pixels pixels(double widthPoints, double heightPoints, double scale, std::int64_t maximumLongSide);

}  // namespace quorvel::CaptureSize
