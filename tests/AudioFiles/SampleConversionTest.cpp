/*
 * Checks how float samples become 16-bit and 24-bit integers: scaled by 32768 or 8388608, rounded,
 * then held within the integer's range, with NaN turned into 0.
 */
#include "AudioFiles/SampleConversion.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quorvel {
namespace {

TEST(SampleConversionTest, RoundsToNearestTiesToEvenAndClamps) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float infinity = std::numeric_limits<float>::infinity();
  struct Case {
    float sample;
    std::int16_t int16;
    std::int32_t int24;
  };
  const std::vector<Case> cases = {
      {0, 0, 0},
      {0.5F, 16384, 4194304},
      {1.0F, 32767, 8388607},
      {-1.0F, -32768, -8388608},
      {2.5F / 32768, 2, 640},  // a tie rounds to the even neighbour
      {3.5F / 32768, 4, 896},
      {-2.5F / 32768, -2, -640},
      {1.5F, 32767, 8388607},
      {-7.0F, -32768, -8388608},
      {infinity, 32767, 8388607},
      {-infinity, -32768, -8388608},
      {nan, 0, 0},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(int16Sample(test.sample), test.int16) << test.sample;
    EXPECT_EQ(int24Sample(test.sample), test.int24) << test.sample;
  }
  // The 24-bit scale has ties of its own: 2.5 goes to 2.
  EXPECT_EQ(int24Sample(2.5F / 8388608), 2);
  // Below full scale, yet 32767.6 would round to 32768, so the clamp must also catch what rounding
  // pushes over.
  EXPECT_EQ(int16Sample(32767.6F / 32768), 32767);
}

}  // namespace
}  // namespace quorvel
