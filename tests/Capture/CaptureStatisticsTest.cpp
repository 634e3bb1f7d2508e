/*
 * Pins the JSON form of the capture statistics and the arithmetic of the CPU meter. A filled
 * record is encoded, its key order read back, and the result decoded and compared with the
 * original. Decoding is then tried with keys removed or given values of the wrong type, to
 * separate the counters that may be absent from the fields that must be there. The meter is
 * checked with hand-made samples first and two live ones last.
 */
#include "Capture/CaptureStatistics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace quorvel {
namespace {

// Fills the record with mostly distinct values, so that two fields swapped in encoding or decoding
// would break the comparison. The three optional values cpu, driftPPM and
// maxHostTimeStepErrorTicks stay unset for the tests to add.
CaptureStatistics sample() {
  CaptureStatistics record;
  record.framesCaptured = 480'000;
  record.framesWritten = 479'520;
  record.callbackCount = 1000;
  // This is the largest unsigned 64-bit value. A double has 53 bits of precision and would round
  // it, so an equal result shows that the counter stays an integer on its way through JSON.
  record.droppedFrames = 18'446'744'073'709'551'615ULL;
  record.tapSampleRate = 48000;
  record.tapChannelCount = 2;
  record.tapIsInterleaved = false;
  record.aggregateBufferFrameSize = 480;
  record.composition = "clockedByDefaultOutput";
  record.duration = 10.5;
  record.peak = 0.75F;
  record.rms = 0.125F;
  record.perMinuteRMS = {0.25F, 0.5F};
  record.permissionWaitSeconds = 0.25;
  record.silentWhileSourceRunning = true;
  record.stopReason = "source quit";
  record.outputPath = "/tmp/a b.wav";
  record.timelineMarkCount = 11;
  record.timelineMarksDropped = 2;
  record.hostTimeFallbackCount = 3;
  return record;
}

// Takes ordered_json because that type keeps insertion order; plain nlohmann::json would return
// the keys sorted by name and hide the order under test.
std::vector<std::string> keys(const nlohmann::ordered_json& json) {
  std::vector<std::string> names;
  for (const auto& item : json.items()) names.push_back(item.key());
  return names;
}

TEST(CaptureStatisticsTest, TheZeroRecordIsRunningAndInterleaved) {
  const CaptureStatistics zero = CaptureStatistics::zero("/dev/null");
  EXPECT_EQ(zero.stopReason, "running");
  EXPECT_TRUE(zero.tapIsInterleaved);
  EXPECT_EQ(zero.composition, "tapOnly");
  EXPECT_EQ(zero.outputPath, "/dev/null");
  // The optionals are tested for presence, not value, so even a stored 0 would fail here.
  EXPECT_FALSE(zero.cpu || zero.driftPPM || zero.maxHostTimeStepErrorTicks);
  EXPECT_TRUE(zero.hasNoDroppedBuffers());
  CaptureStatistics overloaded = zero;
  // An overload counts against the record by itself, although no dropped frame was added.
  overloaded.overloadCount = 1;
  EXPECT_FALSE(overloaded.hasNoDroppedBuffers());
}

TEST(CaptureStatisticsTest, KeysFollowTheFieldsAndOptionalValuesAppearOnlyWhenPresent) {
  CaptureStatistics record = sample();
  const nlohmann::ordered_json without = record;
  // The full list below has 27 keys; without the three optional ones 24 remain. Unset values are
  // left out, not written as null.
  EXPECT_EQ(keys(without).size(), 24U);
  EXPECT_EQ(without.get<CaptureStatistics>(), record);

  record.cpu = CPUUsage{2, 1, 4, 75};
  record.driftPPM = -12.5;
  record.maxHostTimeStepErrorTicks = 30;
  const nlohmann::ordered_json with = record;
  // Order matters in this comparison: cpu takes its place in the middle, after perMinuteRMS, while
  // the other two optional values come last.
  EXPECT_EQ(keys(with), (std::vector<std::string>{"framesCaptured",
                                                  "framesWritten",
                                                  "callbackCount",
                                                  "discontinuityCount",
                                                  "totalGapFrames",
                                                  "droppedFrames",
                                                  "overrunCount",
                                                  "overloadCount",
                                                  "tapSampleRate",
                                                  "tapChannelCount",
                                                  "tapIsInterleaved",
                                                  "aggregateBufferFrameSize",
                                                  "composition",
                                                  "duration",
                                                  "peak",
                                                  "rms",
                                                  "perMinuteRMS",
                                                  "cpu",
                                                  "permissionWaitSeconds",
                                                  "silentWhileSourceRunning",
                                                  "stopReason",
                                                  "outputPath",
                                                  "timelineMarkCount",
                                                  "timelineMarksDropped",
                                                  "hostTimeFallbackCount",
                                                  "driftPPM",
                                                  "maxHostTimeStepErrorTicks"}));
  EXPECT_EQ(keys(with["cpu"]),
            (std::vector<std::string>{"userSeconds", "systemSeconds", "wallSeconds", "percentOfOneCore"}));
  // Goes through text and into the sorting json type, so decoding has to find fields by key and
  // not by position.
  EXPECT_EQ(nlohmann::json::parse(with.dump()).get<CaptureStatistics>(), record);
}

TEST(CaptureStatisticsTest, DecodingDefaultsOnlyTheNewestCounters) {
  nlohmann::json json = nlohmann::json::parse(nlohmann::ordered_json(sample()).dump());
  // With these three keys gone the object still decodes, which makes it a valid base for the cases
  // below: whatever throws there is due to the one further change.
  for (const char* key : {"timelineMarkCount", "timelineMarksDropped", "hostTimeFallbackCount"}) json.erase(key);
  const auto read = json.get<CaptureStatistics>();
  EXPECT_EQ(read.timelineMarkCount, 0);
  EXPECT_EQ(read.timelineMarksDropped, 0U);
  EXPECT_EQ(read.hostTimeFallbackCount, 0U);

  for (const char* key : {"peak", "stopReason", "tapIsInterleaved", "perMinuteRMS"}) {
    nlohmann::json missing = json;
    missing.erase(key);
    EXPECT_THROW(missing.get<CaptureStatistics>(), nlohmann::json::exception) << key;
  }
  // A plain numeric get in nlohmann::json would convert some of these silently, such as -1 to a
  // huge unsigned count, so decoding has to check ranges itself. 5'000'000'000 is above the 32-bit
  // limit of 4'294'967'295, 1 is not accepted as a bool, and the cpu object lacks three of its
  // four fields.
  const std::pair<const char*, nlohmann::json> wrongTypes[] = {{"peak", "loud"},
                                                               {"tapIsInterleaved", 1},
                                                               {"droppedFrames", -1},
                                                               {"aggregateBufferFrameSize", 5'000'000'000LL},
                                                               {"perMinuteRMS", {0.5, "x"}},
                                                               {"cpu", {{"userSeconds", 1}}}};
  for (const auto& [key, value] : wrongTypes) {
    nlohmann::json wrong = json;
    wrong[key] = value;
    EXPECT_THROW(wrong.get<CaptureStatistics>(), nlohmann::json::exception) << key;
  }
}

TEST(CaptureStatisticsTest, UsageComparesTwoSamples) {
  // User time is 3 - 1 = 2, system time 2 - 1 = 1 and wall time 14 - 10 = 4, so the share of one
  // core is (2 + 1) / 4 = 75 percent.
  EXPECT_EQ(ProcessCPUMeter::usage({1, 1, 10}, {3, 2, 14}), (CPUUsage{2, 1, 4, 75}));
  // User time that falls from 5 to 3 is held at 0, and a wall time of 0 gives 0 percent instead of
  // a division by zero.
  EXPECT_EQ(ProcessCPUMeter::usage({5, 1, 10}, {3, 2, 10}), (CPUUsage{0, 1, 0, 0}));
  // A wall clock that runs backwards keeps its difference of -1, but the percentage is still 0.
  EXPECT_EQ(ProcessCPUMeter::usage({0, 0, 10}, {1, 0, 9}), (CPUUsage{1, 0, -1, 0}));
  const CPUSample first = ProcessCPUMeter::sample();
  const CPUSample second = ProcessCPUMeter::sample();
  // Equality is allowed because two calls in a row can read the same clock value.
  EXPECT_GE(second.wallSeconds, first.wallSeconds);
  EXPECT_GE(second.userSeconds + second.systemSeconds, first.userSeconds + first.systemSeconds);
}

}  // namespace
}  // namespace quorvel
