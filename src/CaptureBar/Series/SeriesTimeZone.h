#pragma once
// The time zone a series dates everything in: its pictures' names, its manifest's lines and its
// folder's final name. Zones are named by ICU identifiers; an identifier is only ever looked up as a
// zone, never used as a path.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::SeriesTimeZone {

// The identifier of the computer's current zone, read afresh at each call.
std::string current();

// `identifier` when it names a zone ICU knows, otherwise the computer's current zone.
std::string resolved(std::string_view identifier);

// The zone's offset from UTC at `time` (daylight saving included), in whole minutes.
int utcOffsetMinutes(const std::string& zone, std::chrono::system_clock::time_point time);

// The wall-clock date and time of a series picture's name.
struct WallTime {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;

  bool operator==(const WallTime&) const = default;
};

// The instant that shows `wall` in the zone, and the one an hour later when it shows it too (the
// repeated hour at the end of daylight saving), in that order. Empty for a wall time the zone skips
// and for fields out of range.
std::vector<std::chrono::system_clock::time_point> instantsShowing(const WallTime& wall, const std::string& zone);

}  // namespace quorvel::SeriesTimeZone
