/*
 * Tests writing a system_clock time as ISO 8601 text and reading such text back. Writing shifts
 * the time by an offset in minutes and rounds down to the chosen precision. Reading is strict
 * about form and ranges and takes the offset off again, so texts with different offsets can name
 * the same instant. The clock counts nanoseconds in 64 bits and ends in April 2262, which sets the
 * limit for both directions.
 */
#include "QuorvelCore/Time/Iso8601.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorvel {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// sys_days counts days from 1970 in UTC, so the expected times do not depend on the machine's time
// zone.
system_clock::time_point at(year_month_day date, system_clock::duration timeOfDay) {
  return sys_days(date) + timeOfDay;
}

// The 987 microseconds are there to tell the roundings apart: to the nearest millisecond this
// would be .124, rounded down it is .123.
const auto sample = at(2026y / 12 / 14, 8h + 16min + 50s + 123ms + 987us);

TEST(Iso8601, WritesTheChosenPrecisionAndOffsetRoundingDown) {
  EXPECT_EQ(iso8601Text(sample), "2026-12-14T08:16:50.123Z");
  EXPECT_EQ(iso8601Text(sample, {Iso8601Precision::seconds}), "2026-12-14T08:16:50Z");
  EXPECT_EQ(iso8601Text(sample, {Iso8601Precision::milliseconds, 60}), "2026-12-14T09:16:50.123+01:00");
  // The offset is -570 minutes. 08:16:50 less 9 hours 30 minutes is 22:46:50 on the day before, so
  // the date has to change with the time.
  EXPECT_EQ(iso8601Text(sample, {Iso8601Precision::seconds, -(9 * 60 + 30)}), "2026-12-13T22:46:50-09:30");
  // Before 1970 the count is negative. Cutting -1 ms toward zero would give second 0 with a
  // fraction of -1, while rounding down gives second -1 and 999 ms.
  EXPECT_EQ(iso8601Text(system_clock::time_point(-1ms)), "1969-12-31T23:59:59.999Z");
  EXPECT_EQ(iso8601Text(at(2024y / 2 / 29, 23h + 59min + 59s + 999ms)), "2024-02-29T23:59:59.999Z");
}

TEST(Iso8601, ReadsEveryOffsetFormAndAnyNumberOfFractionDigits) {
  struct Case {
    std::string text;
    system_clock::time_point time;
  };
  // Digits past the ninth are dropped, so .1234567891234 reads as 123456789 ns. 2000 has a 29
  // February because it divides by 400, unlike 1900 among the refused texts below.
  const std::vector<Case> cases{
      {"2026-12-14T08:16:50.123Z", at(2026y / 12 / 14, 8h + 16min + 50s + 123ms)},
      {"2026-12-14T08:16:50Z", at(2026y / 12 / 14, 8h + 16min + 50s)},
      {"2026-12-14T09:16:50+01:00", at(2026y / 12 / 14, 8h + 16min + 50s)},
      {"2026-12-14T09:16:50.5+0100", at(2026y / 12 / 14, 8h + 16min + 50s + 500ms)},
      {"2026-12-13T22:46:50-09:30", at(2026y / 12 / 14, 8h + 16min + 50s)},
      {"2026-12-14T08:16:50-00:00", at(2026y / 12 / 14, 8h + 16min + 50s)},
      {"2026-12-14T08:16:50.123456789Z", at(2026y / 12 / 14, 8h + 16min + 50s + 123456789ns)},
      {"2026-12-14T08:16:50.1234567891234Z", at(2026y / 12 / 14, 8h + 16min + 50s + 123456789ns)},
      {"2024-02-29T00:00:00Z", at(2024y / 2 / 29, 0s)},
      {"2000-02-29T00:00:00Z", at(2000y / 2 / 29, 0s)},
      {"1969-12-31T23:59:59.999Z", system_clock::time_point(-1ms)},
  };
  for (const auto& c : cases) {
    auto time = parseIso8601(c.text);
    ASSERT_TRUE(time) << c.text;
    EXPECT_EQ(*time, c.time) << c.text;
  }
}

TEST(Iso8601, RefusesGarbageAndFieldsOutOfRange) {
  // Most of these miss the form or a field's range by one detail. The last ones are well formed
  // but outside the clock: 854775808 is one nanosecond past its last tick, and the year 1 lies
  // long before its first, in 1677.
  const std::vector<std::string> texts{
      "",
      "garbage",
      "2026-12-14",
      "2026-12-14T08:16Z",
      "2026-12-14T08:16:50",   // no offset
      "2026-12-14 08:16:50Z",  // blank for T
      "2026-12-14t08:16:50z",
      "26-12-14T08:16:50Z",
      "+2026-12-14T08:16:50Z",
      "2026-13-14T08:16:50Z",
      "2026-00-14T08:16:50Z",
      "2026-12-32T08:16:50Z",
      "2026-12-00T08:16:50Z",
      "2025-02-29T08:16:50Z",  // not a leap year
      "1900-02-29T08:16:50Z",
      "2026-04-31T08:16:50Z",
      "2026-12-14T24:00:00Z",
      "2026-12-14T08:60:50Z",
      "2026-12-14T08:16:60Z",  // leap seconds are not kept
      "2026-12-14T08:16:50.Z",
      "2026-12-14T08:16:50,5Z",
      "2026-12-14T08:16:50.5x",
      "2026-12-14T08:16:50+1",
      "2026-12-14T08:16:50+01:0",
      "2026-12-14T08:16:50+24:00",
      "2026-12-14T08:16:50+01:60",
      "2026-12-14T08:16:50Z ",
      " 2026-12-14T08:16:50Z",
      "2026-12-14T08:16:50ZZ",
      "2026-1a-14T08:16:50Z",
      "9999-12-31T23:59:59Z",  // past what the clock can hold
      "2262-04-11T23:47:16.854775808Z",
      "0001-01-01T00:00:00Z",
  };
  for (const auto& text : texts) {
    // The error carries the refused text unchanged, which reason() then quotes.
    EXPECT_EQ(parseIso8601(text), unexpected(Iso8601Error{text})) << text;
  }
  EXPECT_EQ(Iso8601Error{"soon"}.reason(), "“soon” is not a date in ISO 8601 form.");
}

TEST(Iso8601, AFractionCanBeForbidden) {
  EXPECT_FALSE(parseIso8601("2026-12-14T08:16:50.123Z", Iso8601Fraction::forbidden));
  EXPECT_EQ(parseIso8601("2026-12-14T09:16:50+01:00", Iso8601Fraction::forbidden),
            at(2026y / 12 / 14, 8h + 16min + 50s));
}

TEST(Iso8601, WrittenTextReadsBackToTheMillisecond) {
  // Minutes again: 330 is +05:30 and -480 is -08:00. The local time written differs each time, but
  // the instant read back must not.
  for (const int offset : {0, 330, -480}) {
    const auto text = iso8601Text(sample, {Iso8601Precision::milliseconds, offset});
    EXPECT_EQ(parseIso8601(text), floor<milliseconds>(sample)) << text;
  }
  // Up to the clock's last instant.
  const auto last = system_clock::time_point::max();
  for (const int offset : {0, 330, -480}) {
    // At +05:30 the local time is already 05:17:16 on 12 April 2262, past what the clock can hold.
    // Shifting in the clock's own nanoseconds would overflow, both when writing the text and when
    // reading it.
    EXPECT_EQ(parseIso8601(iso8601Text(last, {Iso8601Precision::milliseconds, offset})), floor<milliseconds>(last))
        << offset;
  }
  EXPECT_EQ(parseIso8601("2262-04-11T23:47:16.854775807Z"), last);
}

}  // namespace
}  // namespace quorvel
