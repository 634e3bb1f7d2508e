/*
 * Words a time point by fetching the ICU formatter for the given styles, zone and locale, then
 * handing it the time in milliseconds. Formatters live in one map per thread, so no lock is taken,
 * and the zone is set once, when a formatter is made.
 */
#include "ProductUI/Models/Texts/DateTexts.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <tuple>

namespace quorvel::DateTexts {

namespace {

icu::DateFormat::EStyle icuStyle(DateStyle style) {
  switch (style) {
    case DateStyle::none:
      return icu::DateFormat::kNone;
    case DateStyle::longDate:
      return icu::DateFormat::kLong;
    case DateStyle::complete:
      return icu::DateFormat::kFull;
  }
  return icu::DateFormat::kNone;
}

icu::DateFormat::EStyle icuStyle(TimeStyle style) {
  switch (style) {
    case TimeStyle::none:
      break;
    case TimeStyle::shortened:
      return icu::DateFormat::kShort;
    case TimeStyle::standard:
      return icu::DateFormat::kMedium;
  }
  return icu::DateFormat::kNone;
}

// A DateFormat changes its own calendar while it formats, so each thread keeps its own.
icu::DateFormat* formatter(DateStyle date, TimeStyle clock, const std::string& zone, const std::string& locale) {
  using Key = std::tuple<DateStyle, TimeStyle, std::string, std::string>;
  thread_local std::map<Key, std::unique_ptr<icu::DateFormat>> formatters;
  // All four values shape the formatter; a key without one of them would return a formatter with
  // the wrong wording or zone.
  Key key{date, clock, zone, locale};
  auto found = formatters.find(key);
  if (found != formatters.end()) return found->second.get();
  std::unique_ptr<icu::DateFormat> made(
      icu::DateFormat::createDateTimeInstance(icuStyle(date), icuStyle(clock), icu::Locale(locale.c_str())));
  // The formatter takes ownership of the new zone. ICU answers an unknown zone name with GMT, not
  // null.
  if (made) made->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
  // A null is kept too, so a combination ICU refused is not tried again on this thread.
  return formatters.emplace(std::move(key), std::move(made)).first->second.get();
}

}  // namespace

std::string text(std::chrono::system_clock::time_point time, DateStyle date, TimeStyle clock, const Calendar& calendar,
                 const std::string& locale) {
  auto* format = formatter(date, clock, calendar.timeZone, locale);
  // No formatter means an empty text, not an error.
  if (format == nullptr) return {};
  // ICU takes a time as a double of milliseconds since 1970.
  const auto milliseconds = std::chrono::duration<double, std::milli>(time.time_since_epoch()).count();
  icu::UnicodeString formatted;
  format->format(milliseconds, formatted);
  std::string result;
  formatted.toUTF8String(result);
  return result;
}

}  // namespace quorvel::DateTexts
