#pragma once
// Where times lie on the trim bar and which time a point stands for: a track inset 14 points from both
// sides, never narrower than 1. Anything that is not a finite number ends at the left inset or at 0
// before it can reach an integer.
namespace quorvel::ExportTrimGeometry {

inline constexpr double inset = 14;
inline constexpr double handleWidth = 14;

double trackWidth(double barWidth);
// The left inset for a duration that is not above 0.
double position(double seconds, double duration, double barWidth);
double time(double x, double duration, double barWidth);

}  // namespace quorvel::ExportTrimGeometry
