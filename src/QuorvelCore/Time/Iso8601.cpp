/*
 * Writes time points as ISO 8601 text and reads such text back. Reading has two stages: readFields
 * moves a Reader across the text and gives range-checked fields, then parseIso8601 combines them
 * into a time point and refuses what the clock cannot hold. Either failure gives the same error,
 * which carries the whole input. Writing adds the UTC offset before it splits the instant into
 * date and clock time; reading subtracts it.
 */
#include "QuorvelCore/Time/Iso8601.h"

#include <fmt/format.h>

#include <cassert>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace quorvel {
namespace {

using namespace std::chrono;

// Reads the fixed-width fields of the text from left to right; any mismatch ends the reading.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Takes exactly `width` digits and moves on only when the value lies within `low` to `high`; a
  // failure leaves the position where it was. The position never passes the end of the text, so
  // the subtraction cannot wrap.
  std::optional<int> number(std::size_t width, int low, int high) {
    if (text_.size() - position_ < width) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const char c = text_[position_ + i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    if (value < low || value > high) return std::nullopt;
    position_ += width;
    return value;
  }

  bool literal(char expected) {
    if (position_ >= text_.size() || text_[position_] != expected) return false;
    ++position_;
    return true;
  }

  // One or more digits; the first nine give the nanoseconds.
  std::optional<nanoseconds> fraction() {
    std::int64_t value = 0;
    std::int64_t scale = 1'000'000'000;
    const std::size_t start = position_;
    while (position_ < text_.size() && text_[position_] >= '0' && text_[position_] <= '9') {
      // Each digit is worth a tenth of the one before: "123" adds 100,000,000, 20,000,000 and
      // 3,000,000. After nine digits the scale is 1, and later digits are only stepped over.
      if (scale > 1) {
        scale /= 10;
        value += (text_[position_] - '0') * scale;
      }
      ++position_;
    }
    if (position_ == start) return std::nullopt;
    return nanoseconds(value);
  }

  // "Z", or a sign and hours and minutes with or without a colon between them.
  std::optional<minutes> offset() {
    if (literal('Z')) return minutes(0);
    int sign = 0;
    if (literal('+')) {
      sign = 1;
    } else if (literal('-')) {
      sign = -1;
    } else {
      return std::nullopt;
    }
    auto hour = number(2, 0, 23);
    if (!hour) return std::nullopt;
    // The result is ignored because the colon is optional: "+05:30" and "+0530" both give 330
    // minutes.
    literal(':');
    auto minute = number(2, 0, 59);
    if (!minute) return std::nullopt;
    // The sign covers hours and minutes alike: "-03:30" gives -210.
    return minutes(sign * (*hour * 60 + *minute));
  }

  bool atEnd() const { return position_ == text_.size(); }
  char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

// The parts as the text states them: date and time of day are local to `offset`, not yet UTC.
struct Fields {
  year_month_day date;
  seconds timeOfDay;
  nanoseconds fraction;
  minutes offset;
};

std::optional<Fields> readFields(std::string_view text, Iso8601Fraction fractionRule) {
  Reader reader(text);
  auto year = reader.number(4, 0, 9999);
  if (!year || !reader.literal('-')) return std::nullopt;
  auto month = reader.number(2, 1, 12);
  if (!month || !reader.literal('-')) return std::nullopt;
  auto day = reader.number(2, 1, 31);
  if (!day || !reader.literal('T')) return std::nullopt;
  auto hour = reader.number(2, 0, 23);
  if (!hour || !reader.literal(':')) return std::nullopt;
  auto minute = reader.number(2, 0, 59);
  if (!minute || !reader.literal(':')) return std::nullopt;
  auto second = reader.number(2, 0, 59);
  if (!second) return std::nullopt;

  nanoseconds fraction{0};
  if (reader.peek() == '.') {
    if (fractionRule == Iso8601Fraction::forbidden) return std::nullopt;
    reader.literal('.');
    auto digits = reader.fraction();
    if (!digits) return std::nullopt;
    fraction = *digits;
  }
  auto offset = reader.offset();
  // Anything after the offset makes the whole text invalid.
  if (!offset || !reader.atEnd()) return std::nullopt;

  const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                            std::chrono::day(static_cast<unsigned>(*day))};
  // The day was only checked against 31 so far; this refuses dates such as 30 February, or 29
  // February outside a leap year.
  if (!date.ok()) return std::nullopt;
  return Fields{date, hours(*hour) + minutes(*minute) + seconds(*second), fraction, *offset};
}

}  // namespace

std::string Iso8601Error::reason() const { return "“" + text + "” is not a date in ISO 8601 form."; }

std::string iso8601Text(system_clock::time_point time, Iso8601Form form) {
  assert(std::abs(form.utcOffsetMinutes) < 24 * 60);
  // The shift comes before the split so that the date follows the clock: 23:30 UTC with an offset
  // of 60 is written as 00:30 on the next day.
  const auto local = floor<milliseconds>(time) + minutes(form.utcOffsetMinutes);
  // Flooring to the day keeps `local - day` between zero and 24 hours, for times before 1970 too.
  const auto day = floor<days>(local);
  const year_month_day date(day);
  const hh_mm_ss clock(local - day);

  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                                 static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                 clock.hours().count(), clock.minutes().count(), clock.seconds().count());
  if (form.precision == Iso8601Precision::milliseconds) {
    text += fmt::format(".{:03}", clock.subseconds().count());
  }
  if (form.utcOffsetMinutes == 0) {
    text += 'Z';
  } else {
    // The sign is written apart, so division and remainder work on a positive number: -210 gives
    // "-", 3 and 30, thus "-03:30".
    const int magnitude = std::abs(form.utcOffsetMinutes);
    text += fmt::format("{}{:02}:{:02}", form.utcOffsetMinutes < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
  }
  return text;
}

// The offset is subtracted to reach UTC: 08:00+02:00 is 06:00Z.
Expected<system_clock::time_point, Iso8601Error> parseIso8601(std::string_view text, Iso8601Fraction fraction) {
  auto fields = readFields(text, fraction);
  if (!fields) return unexpected(Iso8601Error{std::string(text)});

  // Whole seconds first: four-digit years fit easily, while the clock's own nanoseconds do not.
  const seconds wholeSeconds = sys_days(fields->date).time_since_epoch() + fields->timeOfDay - fields->offset;
  // The limit is the clock's largest value cut to whole seconds, 9,223,372,036 with nanosecond
  // ticks. The comparison must precede the cast to clock ticks, which could overflow beyond it.
  constexpr auto limit = duration_cast<seconds>(system_clock::duration::max());
  if (wholeSeconds > limit || wholeSeconds < -limit) return unexpected(Iso8601Error{std::string(text)});
  const auto whole = duration_cast<system_clock::duration>(wholeSeconds);
  const auto part = duration_cast<system_clock::duration>(fields->fraction);
  // The clock holds only the first part of its last second.
  if (whole > system_clock::duration::max() - part) return unexpected(Iso8601Error{std::string(text)});
  // The fraction always counts forward, before 1970 as well: a whole part of -1 s and a fraction
  // of .25 give -0.75 s.
  return system_clock::time_point(whole + part);
}

}  // namespace quorvel
