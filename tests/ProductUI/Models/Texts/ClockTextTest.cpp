/*
 * Pins two conversions from double at their edges: seconds to clock text, and a double to a 64-bit
 * integer under a chosen rounding. Both tests feed the same awkward kinds of input, such as NaN,
 * the infinities, negative zero, the smallest denormal and values far out of range, and expect a
 * fixed result for each.
 */
#include "ProductUI/Models/Texts/ClockText.h"

#include <gtest/gtest.h>

#include <limits>

#include "ProductUI/Models/Texts/WholeNumber.h"
#include "../EdgeNumbers.h"

namespace quorvel {
namespace {

using EdgeNumbers::infinity;
using EdgeNumbers::nan;

TEST(ClockText, CountsWholeSecondsUpToTheLongestClock) {
  // Fractions are cut, not rounded: 3599.999 stays 59:59. NaN, negatives and both infinities give
  // 0:00, while finite values above 99:59:59 are held there, so infinity and 1e300 differ.
  const std::vector<std::pair<double, std::string>> cases{
      {0, "0:00"},
      {-0.0, "0:00"},
      {-5, "0:00"},
      {nan, "0:00"},
      {infinity, "0:00"},
      {-infinity, "0:00"},
      {std::numeric_limits<double>::denorm_min(), "0:00"},
      {0.4, "0:00"},
      {9, "0:09"},
      {61, "1:01"},
      {427, "7:07"},
      {3599.999, "59:59"},
      {3600, "1:00:00"},
      {3725, "1:02:05"},
      {3907, "1:05:07"},
      {359999.5, "99:59:59"},
      {400000, "99:59:59"},
      {1e300, "99:59:59"},
      {std::numeric_limits<double>::max(), "99:59:59"},
  };
  for (const auto& [seconds, expected] : cases) EXPECT_EQ(ClockText::string(seconds), expected) << seconds;
}

TEST(WholeNumber, HoldsEveryDoubleInRange) {
  using WholeNumber::Rounding;
  constexpr auto most = std::numeric_limits<std::int64_t>::max();
  constexpr auto least = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(WholeNumber::of(nan, Rounding::down), std::nullopt);
  EXPECT_EQ(WholeNumber::of(infinity, Rounding::halfAwayFromZero), most);
  EXPECT_EQ(WholeNumber::of(-infinity, Rounding::down), least);
  EXPECT_EQ(WholeNumber::of(1e300, Rounding::down), most);
  // This is 2^63, one above the largest int64, so it must be clamped; -2^63 on the next line fits
  // exactly.
  EXPECT_EQ(WholeNumber::of(9223372036854775808.0, Rounding::down), most);
  EXPECT_EQ(WholeNumber::of(-9223372036854775808.0, Rounding::down), least);
  EXPECT_EQ(WholeNumber::of(-0.0, Rounding::down), 0);
  EXPECT_EQ(WholeNumber::of(2.5, Rounding::halfAwayFromZero), 3);
  EXPECT_EQ(WholeNumber::of(-2.5, Rounding::halfAwayFromZero), -3);
  EXPECT_EQ(WholeNumber::of(-2.5, Rounding::down), -3);
  EXPECT_EQ(WholeNumber::of(std::numeric_limits<double>::denorm_min(), Rounding::halfAwayFromZero), 0);
}

}  // namespace
}  // namespace quorvel
