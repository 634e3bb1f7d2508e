/*
 * Pins the exact wording of dates, durations, byte counts and locale names. Each call names its
 * locale, so the results do not hang on the machine's settings. The date test words one instant
 * under different styles, zones and locales, while the quantity tests run lists of numbers through
 * one function each.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "ProductUI/Models/Texts/DateTexts.h"
#include "ProductUI/Models/Texts/LocaleNames.h"
#include "ProductUI/Models/Texts/QuantityTexts.h"

namespace quorvel {
namespace {

using namespace std::chrono;
using DateTexts::DateStyle;
using DateTexts::TimeStyle;

// 2026-12-14 15:07:00 UTC, a Monday; 10:07 in New York.
const system_clock::time_point monday = sys_days(year(2026) / 12 / 14) + hours(15) + minutes(7);
const Calendar newYork{"America/New_York"};

TEST(DateTexts, WordDatesInTheLocaleAndTheCalendarsZone) {
  EXPECT_EQ(DateTexts::text(monday, DateStyle::complete, TimeStyle::none, newYork, "en_US"),
            "Monday, December 14, 2026");
  // The blank before AM is U+202F, a narrow no-break space; an ordinary space would not compare
  // equal.
  EXPECT_EQ(DateTexts::text(monday, DateStyle::none, TimeStyle::shortened, newYork, "en_US"), "10:07\u202FAM");
  EXPECT_EQ(DateTexts::text(monday, DateStyle::longDate, TimeStyle::shortened, newYork, "en_US"),
            "December 14, 2026 at 10:07\u202FAM");
  // Tokyo is nine hours ahead of UTC, so 15:07 becomes 00:07 on the next day, and the date below
  // is Tuesday the 15th.
  EXPECT_EQ(DateTexts::text(monday, DateStyle::none, TimeStyle::shortened, Calendar{"Asia/Tokyo"}, "de_DE"), "00:07");
  EXPECT_EQ(DateTexts::text(monday + seconds(42), DateStyle::none, TimeStyle::standard, newYork, "en_US"),
            "10:07:42\u202FAM");
  EXPECT_EQ(DateTexts::text(monday, DateStyle::complete, TimeStyle::none, Calendar{"Asia/Tokyo"}, "de_DE"),
            "Dienstag, 15. Dezember 2026");
}

TEST(QuantityTexts, WordDurationsWithoutZeroUnits) {
  // 3605 is 1 hour, 0 minutes, 5 seconds and skips the minutes. Hours are the largest unit, so
  // 360000 does not turn into days.
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {1, "1 second"},       {60, "1 minute"}, {3605, "1 hour, 5 seconds"}, {3725, "1 hour, 2 minutes, 5 seconds"},
      {360000, "100 hours"},
  };
  for (const auto& [seconds, expected] : cases) EXPECT_EQ(QuantityTexts::duration(seconds, "en_US"), expected);
  EXPECT_EQ(QuantityTexts::duration(3725, "de"), "1 Stunde, 2 Minuten und 5 Sekunden");
}

TEST(QuantityTexts, WordByteCountsInDecimalUnits) {
  // Units step by 1000 and negatives count as zero. Decimals grow with the unit: none for kB (1499
  // gives 1), one for MB (1.25 gives 1.3), two for GB. 999,999 would round to 1000 kB and so moves
  // up to 1 MB.
  const std::vector<std::pair<std::int64_t, std::string>> cases{
      {0, "zero bytes"},          {-5, "zero bytes"},    {1, "1 byte"},
      {999, "999 bytes"},         {1000, "1 kB"},        {1499, "1 kB"},
      {999'999, "1 MB"},          {1'250'000, "1.3 MB"}, {1'234'567'890, "1.23 GB"},
      {INT64_MAX, "9,223.37 PB"},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(QuantityTexts::byteCount(bytes, "en_US"), expected) << bytes;
  EXPECT_EQ(QuantityTexts::byteCount(1'250'000, "de_DE"), "1,3 MB");
}

TEST(LocaleNames, NameLocalesInAnotherLocale) {
  EXPECT_EQ(LocaleNames::displayName("de-CH", "en"), "German (Switzerland)");
  EXPECT_EQ(LocaleNames::displayName("en_US", "de"), "Englisch (Vereinigte Staaten)");
  // A code without a known name comes back as given, and so does an empty one.
  EXPECT_EQ(LocaleNames::displayName("qqq", "en"), "qqq");
  EXPECT_EQ(LocaleNames::displayName("", "en"), "");
}

}  // namespace
}  // namespace quorvel
