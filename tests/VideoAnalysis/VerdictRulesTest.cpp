/*
 * Checks how measurements of a capture are turned into a verdict with an exact reason text, how
 * the thresholds are stored as JSON, and how audio buffers are summed up into levels and audible
 * time. The verdict cases sit in one table, with many values placed right at a threshold or just
 * beside it. The audio tests feed small buffers whose levels are easy to work out by hand,
 * including silent, empty and unusable ones.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <ostream>

#include "VideoAnalysis/AudioLevelSummary.h"
#include "VideoAnalysis/VerdictRules.h"

namespace quorvel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The measurements stand in the order in which verdict() takes them. Coverage and uniform are
// shares from 0 to 1, while duration and audible are seconds.
struct VerdictCase {
  const char* name;
  double duration, coverage, uniform, fps;
  bool audio;
  double audible;
  ProbeVerdict verdict;
  const char* reason;
};

void PrintTo(const VerdictCase& verdictCase, std::ostream* out) { *out << verdictCase.name; }

class VerdictRulesTest : public testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictRulesTest, JudgesWithItsReason) {
  const VerdictCase& c = GetParam();
  // Verdict and reason are compared together, so a change to the wording of a reason also needs a
  // change in the table.
  EXPECT_EQ(VerdictRules::standard.verdict(c.duration, c.coverage, c.uniform, c.fps, c.audio, c.audible),
            (VerdictRules::Judgement{c.verdict, c.reason}));
}

using enum ProbeVerdict;

// Limits are compared before rounding: 9.96 fps prints as 10.0 but still misses the minimum of 10,
// and 4.96 s of sound prints as 5.0 but is less than half of 10 s. Values exactly at a limit
// matter too: 5 s, half coverage, 10 % uniform and 10 fps are enough for recordable, whereas 90 %
// uniform is still in between. Audible time is capped at the duration, so 50 s of 10 s gives 100
// %, and a negative or infinite value counts as 0. A NaN duration counts as too short.
INSTANTIATE_TEST_SUITE_P(
    Cases, VerdictRulesTest,
    testing::Values(
        VerdictCase{"tooShort", 3.24, 1, 0, 30, true, 3, inconclusive,
                    "capture lasted 3.2 s, less than the 5.0 s needed"},
        VerdictCase{"nanDuration", nan, 1, 0, 30, true, 3, inconclusive,
                    "capture lasted nan s, less than the 5.0 s needed"},
        VerdictCase{"littlePicture", 5, 0.499, 0, 30, true, 3, inconclusive,
                    "a picture was known for only 49.9 % of the capture (window minimised, hidden or closed?)"},
        VerdictCase{"uniformNoAudio", 10, 0.5, 0.95, 30, false, 0, inconclusive,
                    "picture uniform or blank 95.0 % of the time but no audio: paused or not playing?"},
        VerdictCase{"protectedAtHalfAudio", 10, 1, 0.95, 0, true, 5, protectedOrBlank,
                    "picture uniform or blank 95.0 % of the time while audio played 50.0 % of it"},
        VerdictCase{"audibleBeyondDuration", 10, 1, 1, 0, true, 50, protectedOrBlank,
                    "picture uniform or blank 100.0 % of the time while audio played 100.0 % of it"},
        VerdictCase{"audioBriefly", 10, 1, 0.95, 0, true, 4.96, inconclusive,
                    "picture uniform or blank 95.0 % of the time but audio only briefly (5.0 s of 10.0 s): paused, "
                    "with a sound from elsewhere in the app?"},
        VerdictCase{"negativeAudible", 10, 1, 0.95, 0, true, -3, inconclusive,
                    "picture uniform or blank 95.0 % of the time but audio only briefly (0.0 s of 10.0 s): paused, "
                    "with a sound from elsewhere in the app?"},
        VerdictCase{"infiniteAudible", 10, 1, 0.95, 0, true, infinity, inconclusive,
                    "picture uniform or blank 95.0 % of the time but audio only briefly (0.0 s of 10.0 s): paused, "
                    "with a sound from elsewhere in the app?"},
        VerdictCase{"exactlyNinetyIsBetween", 10, 1, 0.9, 30, true, 10, inconclusive,
                    "picture uniform or blank 90.0 % of the time, between the two thresholds"},
        VerdictCase{"nanRatioIsBetween", 10, 1, nan, 30, true, 10, inconclusive,
                    "picture uniform or blank nan % of the time, between the two thresholds"},
        VerdictCase{"fewFrames", 10, 1, 0.05, 9.96, false, 0, inconclusive,
                    "picture changed at only 10.0 fps (a still page, a paused video, or video that is not drawn "
                    "inside a larger window?)"},
        VerdictCase{"recordableAtTheEdges", 5, 0.5, 0.1, 10, false, 0, recordable,
                    "picture changed at 10.0 fps, uniform or blank 10.0 %"}),
    [](const testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

TEST(VerdictRulesJsonTest, AllSixThresholdsAreRequired) {
  // Six different values make sure that two swapped fields would be noticed.
  const VerdictRules rules{1, 2, 3, 4, 5, 6};
  const nlohmann::json json = rules;
  EXPECT_EQ(json.size(), 6u);
  EXPECT_EQ(json["protectedMinimumAudioCoverage"], 4);
  EXPECT_EQ(json.get<VerdictRules>(), rules);
  nlohmann::json missing = json;
  missing.erase("recordableMinimumFPS");
  // A missing threshold must throw, so that stored rules are never filled up with defaults
  // unnoticed.
  EXPECT_THROW(missing.get<VerdictRules>(), nlohmann::json::exception);
  EXPECT_EQ(nlohmann::json("protectedOrBlank").get<ProbeVerdict>(), protectedOrBlank);
  // Verdict names are matched with their exact case.
  EXPECT_THROW(nlohmann::json("Recordable").get<ProbeVerdict>(), nlohmann::json::exception);
}

// The reverse of the decibel formula: -20 dBFS gives 10 to the power of -1, an amplitude of 0.1.
float amplitudeOf(double dbfs) { return static_cast<float>(std::pow(10.0, dbfs / 20.0)); }

TEST(AudioLevelSummaryTest, LevelsAgainstThePresenceThreshold) {
  AudioLevelSummary summary;
  const std::vector<float> silence(480, 0.0f);
  const std::vector<std::span<const float>> silent{silence, silence};
  // Silence adds to the measured time but not to the audible time. Zero has no logarithm, so the
  // peak level is absent.
  summary.add(silent, 0.01);
  EXPECT_EQ(summary.measuredSeconds(), 0.01);
  EXPECT_EQ(summary.buffersAboveThreshold(), 0);
  EXPECT_EQ(summary.peakDBFS(), std::nullopt);
  // Two channels of 480 samples are 480 frames, since a frame holds one sample of each channel.
  EXPECT_EQ(summary.frameCount(), 480);

  // Every sample of this wave has the magnitude 1, so its RMS is also 1, exactly 0 dBFS. Only its
  // 0.5 s is audible; the silent 0.01 s before it is not.
  const std::vector<float> square{1.0f, -1.0f, 1.0f, -1.0f};
  summary.add(std::vector<std::span<const float>>{square}, 0.5);
  EXPECT_EQ(summary.loudestRMSDBFS(), 0.0);
  EXPECT_EQ(summary.audibleSeconds(), 0.5);
  EXPECT_TRUE(summary.isPresent());

  // No float is exactly 0.001 (-60 dBFS): the largest below it stays out, only louder counts.
  AudioLevelSummary quiet;
  // As a float 0.001f lies slightly above 0.001, so one step down gives a value just below the
  // threshold.
  const std::vector<float> atThreshold(64, std::nextafter(0.001f, 0.0f));
  quiet.add(std::vector<std::span<const float>>{atThreshold}, 1);
  EXPECT_FALSE(quiet.isPresent()) << *quiet.loudestRMSDBFS();
  // -59.9 dBFS is an amplitude of about 0.00101, just above the threshold.
  const std::vector<float> louder(64, amplitudeOf(-59.9));
  quiet.add(std::vector<std::span<const float>>{louder}, 1);
  EXPECT_TRUE(quiet.isPresent());
}

TEST(AudioLevelSummaryTest, UnusableSamplesAndBuffers) {
  AudioLevelSummary summary;
  const std::vector<float> nans(8, std::numeric_limits<float>::quiet_NaN());
  // NaN samples still count as frames but leave the peak at 0, and the negative length adds no
  // time.
  summary.add(std::vector<std::span<const float>>{nans, std::span<const float>()}, -1);
  // A buffer without channels is counted, but its second is not added to the measured time.
  // Together with the unreadable one this makes three buffers.
  summary.add({}, 1);
  summary.addUnreadableBuffer();
  EXPECT_EQ(summary.bufferCount(), 3);
  EXPECT_EQ(summary.unreadableBufferCount(), 1);
  EXPECT_EQ(summary.frameCount(), 8);
  EXPECT_EQ(summary.measuredSeconds(), 0);
  EXPECT_EQ(summary.peakLinear(), 0);

  // The lowest 16-bit value is -32768, and dividing by 32768 gives a magnitude of exactly 1.0. The
  // infinite length must not reach the time sum, though the buffer still counts as above the
  // threshold.
  const std::vector<std::int16_t> lowest{-32768, 0};
  summary.addInt16(std::vector<std::span<const std::int16_t>>{lowest}, infinity);
  EXPECT_EQ(summary.peakLinear(), 1.0);
  EXPECT_EQ(summary.measuredSeconds(), 0);
  EXPECT_EQ(summary.buffersAboveThreshold(), 1);

  // The loudest RMS is the largest whatever the order.
  const std::vector<float> half(4, 0.5f);
  // 0.5 and 0.25 are exact in binary, so the results can be compared without a tolerance and do
  // not depend on the order of adding.
  const std::vector<float> quarter(4, 0.25f);
  AudioLevelSummary first;
  AudioLevelSummary second;
  first.add(std::vector<std::span<const float>>{half}, 1);
  first.add(std::vector<std::span<const float>>{quarter}, 1);
  second.add(std::vector<std::span<const float>>{quarter}, 1);
  second.add(std::vector<std::span<const float>>{half}, 1);
  EXPECT_EQ(first.loudestRMSLinear(), 0.5);
  EXPECT_EQ(second, first);
  EXPECT_EQ(nlohmann::json(first).get<AudioLevelSummary>(), first);
}

TEST(AudioLevelSummaryTest, Decibels) {
  EXPECT_EQ(AudioLevelSummary::dbfs(1.0), 0.0);
  // The decimal 0.001 is not exact in binary, so a tiny tolerance is needed here.
  EXPECT_NEAR(*AudioLevelSummary::dbfs(0.001), -60.0, 1e-12);
  EXPECT_EQ(AudioLevelSummary::dbfs(0), std::nullopt);
  EXPECT_EQ(AudioLevelSummary::dbfs(-1), std::nullopt);
  // Only finite values above 0 have a level; infinity and NaN give an empty optional like zero and
  // negative values.
  EXPECT_EQ(AudioLevelSummary::dbfs(infinity), std::nullopt);
  EXPECT_EQ(AudioLevelSummary::dbfs(nan), std::nullopt);
  // The smallest positive double still has a level, about -6466 dBFS, so there is no lower cut-off
  // above zero.
  EXPECT_TRUE(AudioLevelSummary::dbfs(std::numeric_limits<double>::denorm_min()));
}

}  // namespace
}  // namespace quorvel
