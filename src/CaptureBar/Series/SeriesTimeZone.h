#pragma once
// The time zone a series dates everything in: its pictures' names, its manifest's lines and its
// folder's final name. Zones are named by ICU identifiers; an identifier is only ever looked up as a
// zone, never used as a path.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "QuorvelCore/Time/CalendarFields.h"

namespace quorvel::SeriesTimeZone {

// The identifier of the computer's current zone, read afresh at each call.
std::string current();

// `identifier` when it names a zone ICU knows, otherwise the computer's current zone.
std::string resolved(std::string_view identifier);

// The zone's offset from UTC at `time` (daylight saving included), in whole minutes.
int utcOffsetMinutes(const std::string& zone, std::chrono::system_clock::time_point time);

// The instant that shows `wall` (a series picture's name's date and time) in the zone, and the one an hour later when
// it shows it too (the repeated hour at the end of daylight saving), in that order. Empty for a wall time the zone
// skips and for fields out of range.
std::vector<std::chrono::system_clock::time_point> instantsShowing(const CalendarFields& wall, const std::string& zone);

}  // namespace quorvel::SeriesTimeZone
