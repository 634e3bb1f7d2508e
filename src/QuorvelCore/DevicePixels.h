#pragma once
// Points become device pixels here, for every capture alike: the pixels a stream or a screenshot reads,
// the size of the movie it writes and the grid an area snaps to. Header only: the capture models and
// the recording values below the capture bar share it.
#include <cmath>

namespace quorvel {

// points × scale to the nearest whole pixel, halves away from zero. A length taken from pixels to
// points and back comes back a hair either side of its count (122 pixels at 175 % give 121.99999...),
// so flooring would lose a pixel where rounding keeps it. A value that is not finite stays so, for the
// caller to refuse.
inline double devicePixels(double points, double scale) { return std::round(points * scale); }

}  // namespace quorvel
