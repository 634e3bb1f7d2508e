/*
 * Turns an instant into year-to-second fields through an ICU Gregorian calendar, and tells whether
 * ICU recognises a zone name. The conversion picks the zone first, hands it to the calendar, then
 * reads the fields under one shared status. ICU gives its "unknown" zone instead of null for a
 * name it cannot match, so both zone lookups compare with that one.
 */
#include "QuorvelCore/Time/CalendarFields.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace quorvel {
namespace {

std::unique_ptr<icu::TimeZone> calendarZone(const std::optional<std::string>& zone) {
  if (!zone) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
  std::unique_ptr<icu::TimeZone> named(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(*zone)));
  if (*named == icu::TimeZone::getUnknown()) named.reset(icu::TimeZone::getGMT()->clone());
  return named;
}

}  // namespace

std::optional<CalendarFields> CalendarFields::of(std::chrono::system_clock::time_point time,
                                                 const std::optional<std::string>& zone) {
  // Floor, unlike a plain cast, also rounds down before 1970: -0.5 ms becomes -1 ms, not 0.
  const auto milliseconds = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch());
  UErrorCode status = U_ZERO_ERROR;
  // The calendar takes ownership of the zone, hence release().
  icu::GregorianCalendar calendar(calendarZone(zone).release(), status);
  calendar.setTime(static_cast<UDate>(milliseconds.count()), status);
  // ICU counts months from 0. Its calls do nothing once `status` holds a failure, so one check
  // afterwards covers them all.
  const CalendarFields fields{calendar.get(UCAL_YEAR, status),   calendar.get(UCAL_MONTH, status) + 1,
                              calendar.get(UCAL_DATE, status),   calendar.get(UCAL_HOUR_OF_DAY, status),
                              calendar.get(UCAL_MINUTE, status), calendar.get(UCAL_SECOND, status)};
  if (U_FAILURE(status)) return std::nullopt;
  return fields;
}

bool CalendarFields::isKnownZone(std::string_view zone) {
  const std::unique_ptr<icu::TimeZone> named(icu::TimeZone::createTimeZone(
      icu::UnicodeString::fromUTF8(icu::StringPiece(zone.data(), static_cast<std::int32_t>(zone.size())))));
  return *named != icu::TimeZone::getUnknown();
}

}  // namespace quorvel
