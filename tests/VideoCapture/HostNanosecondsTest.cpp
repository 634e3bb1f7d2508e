/*
 * Checks the conversion of capture times, a value over a timescale, to whole nanoseconds and back.
 */
#include "VideoCapture/HostNanoseconds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace quorvel {
namespace {

TEST(HostNanosecondsTest, CaptureTimesBecomeNanosecondsOrNothing) {
  struct Case {
    CaptureTime time;
    std::optional<std::int64_t> nanoseconds;
  };
  // Thirds show rounding to the nearest: 2/3 s ends in 667, not 666. An invalid time, a negative
  // timescale and a result too large for 64 bits give nothing.
  const Case cases[] = {
      {{1200, 600}, 2'000'000'000}, {{1, 3}, 333'333'333},
      {{2, 3}, 666'666'667},        {{-1, 3}, -333'333'333},
      {{42, 1'000'000'000}, 42},    {CaptureTime::invalid(), std::nullopt},
      {{5, -600}, std::nullopt},    {{std::numeric_limits<std::int64_t>::max(), 1}, std::nullopt},
  };
  for (const Case& example : cases) {
    EXPECT_EQ(hostNanoseconds(example.time), example.nanoseconds)
        << example.time.value << "/" << example.time.timescale;
  }
  EXPECT_EQ(hostNanoseconds(captureTimeOfNanoseconds(-7)), -7);
}

}  // namespace
}  // namespace quorvel
