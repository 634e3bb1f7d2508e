/*
 * Converts between instants and wall times through ICU, and settles which zone identifier is used.
 * Lookups by name go through zoneNamed(), which does not report an unknown name; resolved() is the
 * one function that detects it and falls back to the computer's zone. No state is kept between
 * calls.
 */
#include "CaptureBar/Series/SeriesTimeZone.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace quorvel::SeriesTimeZone {
namespace {

std::string identifierOf(const icu::TimeZone& zone) {
  icu::UnicodeString id;
  zone.getID(id);
  std::string text;
  id.toUTF8String(text);
  return text;
}

// The zone named `identifier`; an unknown name gives ICU's unknown zone, which acts as UTC.
std::unique_ptr<icu::TimeZone> zoneNamed(std::string_view identifier) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(icu::StringPiece(identifier.data(), static_cast<std::int32_t>(identifier.size())))));
}

UDate udate(std::chrono::system_clock::time_point time) {
  // Rounds down rather than toward zero, so half a millisecond before the epoch becomes -1, not 0.
  return static_cast<UDate>(std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

std::chrono::system_clock::time_point timePoint(UDate date) {
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(std::llround(date)));
}

}  // namespace

std::string current() {
  const std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
  return identifierOf(*zone);
}

std::string resolved(std::string_view identifier) {
  const std::unique_ptr<icu::TimeZone> zone = zoneNamed(identifier);
  if (*zone == icu::TimeZone::getUnknown()) return current();
  return identifierOf(*zone);
}

int utcOffsetMinutes(const std::string& zone, std::chrono::system_clock::time_point time) {
  std::int32_t raw = 0;
  std::int32_t daylight = 0;
  UErrorCode status = U_ZERO_ERROR;
  // The false says that the time passed is UTC, not local wall time. ICU returns both parts in
  // milliseconds: 3'600'000 standard plus 3'600'000 daylight gives 120 minutes.
  zoneNamed(zone)->getOffset(udate(time), false, raw, daylight, status);
  if (U_FAILURE(status)) return 0;
  return (raw + daylight) / 60'000;
}

std::vector<std::chrono::system_clock::time_point> instantsShowing(const CalendarFields& wall,
                                                                   const std::string& zone) {
  UErrorCode status = U_ZERO_ERROR;
  // The calendar adopts the zone and deletes it, hence release().
  icu::GregorianCalendar calendar(zoneNamed(zone).release(), status);
  if (U_FAILURE(status)) return {};
  // A repeated wall time is first read as its earlier occurrence; the later one is an hour on.
  calendar.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  // A new calendar holds the current time. Without clearing it, the present milliseconds would
  // stay in the result, as only the fields down to seconds are set below.
  calendar.clear();
  calendar.set(wall.year, wall.month - 1, wall.day, wall.hour, wall.minute, wall.second);
  const UDate first = calendar.getTime(status);
  if (U_FAILURE(status)) return {};

  std::vector<std::chrono::system_clock::time_point> instants;
  // If clocks go back from 03:00 to 02:00, 02:30 occurs twice: both candidates read back as 02:30
  // and both are returned. On an ordinary day the second reads 03:30 and is dropped.
  for (const UDate candidate : {first, first + 3'600'000.0}) {
    UErrorCode readStatus = U_ZERO_ERROR;
    calendar.setTime(candidate, readStatus);
    const CalendarFields shown{calendar.get(UCAL_YEAR, readStatus),   calendar.get(UCAL_MONTH, readStatus) + 1,
                               calendar.get(UCAL_DATE, readStatus),   calendar.get(UCAL_HOUR_OF_DAY, readStatus),
                               calendar.get(UCAL_MINUTE, readStatus), calendar.get(UCAL_SECOND, readStatus)};
    if (U_FAILURE(readStatus)) continue;
    // Out-of-range fields roll over into other values, and a skipped wall time lands an hour off.
    if (shown == wall) instants.push_back(timePoint(candidate));
  }
  return instants;
}

}  // namespace quorvel::SeriesTimeZone
