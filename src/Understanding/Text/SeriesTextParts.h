#pragma once
// How a series of screenshots is cut into parts of one hour for reading its text, and how many of a
// part's pictures are read.
#include <cstdint>

namespace quorvel::SeriesTextParts {

// Part n covers the offsets from n × partSeconds up to, not including, (n + 1) × partSeconds.
inline constexpr double partSeconds = 3600.0;
// A part with too many pictures is read one picture per slot of this many seconds at most.
inline constexpr double slotSeconds = 6.0;
// A part with at most this many pictures is read whole; 600 slots of 6 s fill one part exactly.
inline constexpr std::int64_t readWholeUpTo = 600;
// The longest series that is recorded (24 hours); no series has more parts than this one.
inline constexpr double longestSeriesSeconds = 86400.0;

// The number of parts of a series this long: at least 1 (also for a length that is not a positive
// finite number) and at most the parts of the longest series, so that a corrupt length never makes
// anyone expect more parts than a series can have.
std::int64_t count(double seconds);

// The offset at which a part begins; a negative part counts as part 0.
double start(std::int64_t part);

}  // namespace quorvel::SeriesTextParts
