#include "LibraryIndex/Items/LibraryDates.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quorvel::LibraryDates {
namespace {

using namespace std::chrono;

// Past this many seconds from 1970 the clock's nanosecond count overflows.
constexpr double clockLimitSeconds = 9.2e9;

}  // namespace

Date roundedToMilliseconds(Date date) {
  const std::int64_t nanos = duration_cast<nanoseconds>(date.time_since_epoch()).count();
  std::int64_t millis = nanos / 1'000'000;
  const std::int64_t rest = nanos % 1'000'000;
  // At the clock's ends, where the nearer millisecond lies outside its range, the other one is taken.
  constexpr std::int64_t lastMillisecond = std::numeric_limits<std::int64_t>::max() / 1'000'000;
  if (rest >= 500'000 && millis < lastMillisecond) ++millis;
  if (rest <= -500'000 && millis > -lastMillisecond) --millis;
  return Date(duration_cast<Date::duration>(milliseconds(millis)));
}

double secondsSince1970(Date date) { return duration<double>(date.time_since_epoch()).count(); }

std::optional<Date> fromSecondsSince1970(double seconds) {
  if (!std::isfinite(seconds) || std::fabs(seconds) > clockLimitSeconds) return std::nullopt;
  const auto micros = static_cast<std::int64_t>(std::llround(seconds * 1e6));
  return Date(duration_cast<Date::duration>(microseconds(micros)));
}

}  // namespace quorvel::LibraryDates
