#include "Export/Engine/Movie/MixLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace quorvel {
namespace {

// Everything a limiter gives for `left` and `right`, handed over in blocks of `block` frames.
std::vector<std::vector<float>> limited(MixLimiter& limiter, const std::vector<float>& left,
                                        const std::vector<float>& right, std::size_t block) {
  std::vector<std::vector<float>> out(2);
  std::vector<float> outLeft(std::max<std::size_t>(block, 1024)), outRight(outLeft.size());
  for (std::size_t first = 0; first < left.size(); first += block) {
    const auto count = static_cast<std::int64_t>(std::min(block, left.size() - first));
    const std::int64_t made =
        limiter.process(left.data() + first, right.data() + first, count, outLeft.data(), outRight.data());
    out[0].insert(out[0].end(), outLeft.begin(), outLeft.begin() + made);
    out[1].insert(out[1].end(), outRight.begin(), outRight.begin() + made);
  }
  const std::int64_t rest = limiter.finish(outLeft.data(), outRight.data());
  out[0].insert(out[0].end(), outLeft.begin(), outLeft.begin() + rest);
  out[1].insert(out[1].end(), outRight.begin(), outRight.begin() + rest);
  return out;
}

// A 440 Hz tone at `peak` in the left channel, silent at first, with a 3 kHz burst in the right.
std::vector<std::vector<float>> mix(double peak, double burst) {
  std::vector<std::vector<float>> channels(2, std::vector<float>(9600, 0.0F));
  for (std::size_t frame = 2400; frame < 9600; ++frame) {
    const double seconds = static_cast<double>(frame) / 48000;
    channels[0][frame] = static_cast<float>(peak * std::sin(2 * std::numbers::pi * 440 * seconds));
    if (frame >= 4800 && frame < 4900) {
      channels[1][frame] = static_cast<float>(burst * std::sin(2 * std::numbers::pi * 3000 * seconds));
    }
  }
  return channels;
}

TEST(MixLimiterTest, AMixUnderTheCeilingComesOutAsItWentInAndOneOverItStaysBelowIt) {
  struct Case {
    double peak;
    double burst;
    std::size_t block;
  };
  for (const Case& c : {Case{0.88, 0.8, 1024}, Case{0.5, 0.88, 7}, Case{1.0, 0.9, 1024}, Case{0.5, 1.0, 7},
                        Case{1.8, 0.2, 1024}, Case{0.5, 3.0, 100}}) {
    SCOPED_TRACE(::testing::Message() << c.peak << ", " << c.burst << " in blocks of " << c.block);
    MixLimiter limiter(240, 9600);
    const auto in = mix(c.peak, c.burst);
    for (int run = 0; run < 2; ++run) {
      const auto out = limited(limiter, in[0], in[1], c.block);
      ASSERT_EQ(out[0].size(), in[0].size()) << "every frame once, after a finish too";
      if (c.peak <= MixLimiter::ceiling && c.burst <= MixLimiter::ceiling) {
        EXPECT_EQ(out, in);
        continue;
      }
      float loudest = 0;
      for (const auto& channel : out) {
        for (const float sample : channel) loudest = std::max(loudest, std::fabs(sample));
      }
      EXPECT_LE(loudest, MixLimiter::ceiling + 1e-6);
      EXPECT_GT(loudest, MixLimiter::ceiling * 0.95) << "brought to the ceiling, not below it";
      EXPECT_EQ(out[0][100], 0.0F);
    }
  }
}

// Stretches lowered one over another keep the lowest level over each frame, and end where they end.
TEST(MixCeilingsTest, EachFrameHasTheLowestLevelOfTheStretchesOverIt) {
  MixCeilings ceilings;
  EXPECT_TRUE(ceilings.isEmpty());
  ceilings.lower(100, 200, 0.5);
  ceilings.lower(150, 300, 0.7);
  ceilings.lower(180, 190, 0.2);
  ceilings.lower(400, 400, 0.1);
  struct Case {
    std::int64_t frame;
    double level;
    std::int64_t until;
  };
  constexpr double none = std::numeric_limits<double>::infinity();
  for (const Case& c :
       {Case{-5, none, 100}, Case{99, none, 100}, Case{100, 0.5, 180}, Case{185, 0.2, 190}, Case{190, 0.5, 200},
        Case{250, 0.7, 300}, Case{300, none, INT64_MAX}, Case{400, none, INT64_MAX}}) {
    const MixCeilings::Span span = ceilings.at(c.frame);
    EXPECT_EQ(span.level, c.level) << c.frame;
    EXPECT_LE(span.until, c.until) << c.frame;
    EXPECT_EQ(ceilings.at(span.until - 1).level, c.level) << c.frame << " holds to " << span.until;
  }
}

// A tone under the ceiling with one stretch lowered under the tone's peak: the stretch comes out under
// its level, the mix before the gain begins to come down is untouched, and the gain is back soon after.
TEST(MixLimiterTest, AStretchLoweredComesOutUnderItsLevelAndTheRestAsItWas) {
  for (const std::size_t block : {std::size_t{7}, std::size_t{1024}}) {
    SCOPED_TRACE(block);
    MixCeilings lowered;
    lowered.lower(4800, 5300, 0.3);
    MixLimiter limiter(240, 480, lowered);
    const auto in = mix(0.5, 0.0);
    const auto out = limited(limiter, in[0], in[1], block);
    ASSERT_EQ(out[0].size(), in[0].size());
    for (std::size_t frame = 0; frame < in[0].size(); ++frame) {
      if (frame < 4800 - 240) {
        ASSERT_EQ(out[0][frame], in[0][frame]) << frame;
      } else if (frame >= 4800 && frame < 5300) {
        ASSERT_LE(std::fabs(out[0][frame]), 0.3 + 1e-6) << frame;
      } else if (frame >= 5300 + 5 * 480) {
        ASSERT_NEAR(out[0][frame], in[0][frame], 0.01) << frame;
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
