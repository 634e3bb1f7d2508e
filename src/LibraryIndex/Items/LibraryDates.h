#pragma once
// The library's dates: whole milliseconds in sidecars, seconds since 1970 as a double in the index.
#include <chrono>
#include <optional>

namespace quorvel::LibraryDates {

using Date = std::chrono::system_clock::time_point;

// To the nearest whole millisecond, halves away from zero, as every date a sidecar holds.
Date roundedToMilliseconds(Date date);

double secondsSince1970(Date date);
// To the nearest whole microsecond: a double holds today's dates to a fraction of a microsecond, so
// this gives back every date that went in with microsecond precision exactly. Nothing for a count that
// is not finite or lies outside what the clock holds.
std::optional<Date> fromSecondsSince1970(double seconds);

}  // namespace quorvel::LibraryDates
