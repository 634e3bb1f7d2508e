#pragma once
// The wall-clock reading of an instant in a time zone, by the Gregorian calendar: what file names made
// of a date and a time show.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

struct CalendarFields {
  std::int32_t year = 0;
  // 1 to 12.
  std::int32_t month = 0;
  std::int32_t day = 0;
  std::int32_t hour = 0;
  std::int32_t minute = 0;
  std::int32_t second = 0;

  // `time` in the zone with the ICU identifier `zone`, or in the computer's zone when none is given. A
  // name ICU does not know reads as UTC. None for an instant far outside the calendar's range.
  static std::optional<CalendarFields> of(std::chrono::system_clock::time_point time,
                                          const std::optional<std::string>& zone);

  // Whether ICU knows a zone of this identifier.
  static bool isKnownZone(std::string_view zone);

  bool operator==(const CalendarFields&) const = default;
};

}  // namespace quorvel
