/*
 * Checks how a finished capture becomes a report with derived ratios and a verdict, and how that
 * report is written as JSON and as a Markdown table row. The helpers describe one fixed capture: a
 * window, about ten seconds of picture of which the second half is uniform, and six audible
 * seconds. At a duration of 10 this falls between the verdict thresholds, so the expected verdict
 * is inconclusive. Several tests then change single fields of a finished report to reach output
 * that the helpers alone do not give.
 */
#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "VideoAnalysis/ProbeReport.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

// 2024-03-01 23:30 UTC.
const std::chrono::system_clock::time_point probeDate{1709335800s};

// The bar in the app name and the line break in the title would both break a Markdown table row,
// so the tests can see that the report cleans them.
ProbeWindow probedWindow() { return {7, "Web | Browser", "org.web", 42, "Film\nNight", 1280, 720, true, 0}; }

// The 200 frames lie 0.05 s apart, from 0 to 9.95 s, and turn uniform at frame 100, which is at 5
// s. The last 0.05 s counts only once the report supplies its duration.
FrameTally tenSecondsOfPicture() {
  FrameTally tally;
  for (int frame = 0; frame < 200; ++frame) {
    tally.add(FrameSample{.status = FrameStatus::complete,
                          .width = 1920,
                          .height = 1080,
                          .time = frame * 0.05,
                          .isUniform = frame >= 100});
  }
  return tally;
}

AudioLevelSummary loudSound() {
  AudioLevelSummary audio;
  // The length in seconds is passed to add() separately, so 480 samples can stand for six seconds
  // of sound.
  const std::vector<float> samples(480, 0.5f);
  audio.add(std::vector<std::span<const float>>{samples}, 6.0);
  return audio;
}

ProbeReport report(double duration, const AudioLevelSummary& audio = loudSound(),
                   std::optional<std::string> endNote = std::nullopt) {
  return ProbeReport(probedWindow(), tenSecondsOfPicture(), audio, duration, probeDate, "Europe/Berlin", "Debian 12",
                     "121.0", VerdictRules::standard, std::move(endNote), std::nullopt);
}

TEST(ProbeReportTest, MeasuresAndVerdict) {
  const ProbeReport made = report(10);
  // The probe date is 23:30 UTC, which is 00:30 on the next day in Berlin. The report must use the
  // day in the zone it is given.
  EXPECT_EQ(made.date, "2024-03-02");
  EXPECT_EQ(made.probeVersion, "1.5.0");
  EXPECT_EQ(made.windowTitle, "Film Night");
  EXPECT_EQ(made.appName, "Web / Browser");
  EXPECT_EQ(made.framesDelivered, 200);
  EXPECT_DOUBLE_EQ(made.pictureCoverage, 1.0);
  EXPECT_DOUBLE_EQ(made.uniformRatio, 0.5);
  // 200 frames in 10 s make 20 per second.
  EXPECT_DOUBLE_EQ(made.measuredFPS, 20);
  EXPECT_EQ(made.resolution, "1920x1080");
  EXPECT_EQ(made.windowSizePoints, "1280x720");
  EXPECT_EQ(made.verdict, ProbeVerdict::inconclusive);
  EXPECT_EQ(made.verdictReason, "picture uniform or blank 50.0 % of the time, between the two thresholds");
  // Samples of 0.5 peak at 20 * log10(0.5), about -6.02 dBFS.
  EXPECT_NEAR(*made.audioPeakDBFS, -6.0206, 1e-4);

  // A zero, negative or NaN duration counts as 0, and the values divided by it become 0 instead of
  // infinity or NaN.
  for (const double duration : {0.0, -3.0, std::numeric_limits<double>::quiet_NaN()}) {
    const ProbeReport empty = report(duration);
    EXPECT_EQ(empty.durationSeconds, 0);
    EXPECT_EQ(empty.pictureCoverage, 0);
    EXPECT_EQ(empty.measuredFPS, 0);
    EXPECT_EQ(empty.verdictReason, "capture lasted 0.0 s, less than the 5.0 s needed");
  }
  // The tally holds more than 5 s of picture, so the coverage has to be capped at 1.
  EXPECT_EQ(report(5).pictureCoverage, 1.0);
  const ProbeReport nothing(probedWindow(), FrameTally(), AudioLevelSummary(), 10, probeDate, "UTC", "Debian 12",
                            std::nullopt, VerdictRules::standard, std::nullopt, std::nullopt);
  // Without frames there is no most common size and no ratio; the report shows a dash and 0 in
  // their place.
  EXPECT_EQ(nothing.resolution, "-");
  EXPECT_EQ(nothing.uniformRatio, 0);
  EXPECT_EQ(nothing.date, "2024-03-01");
}

TEST(ProbeReportTest, JsonHasSortedKeysAndLeavesAbsentValuesOut) {
  ProbeReport made = report(10, AudioLevelSummary());
  const std::string text = *made.jsonData();
  const nlohmann::json json = nlohmann::json::parse(text);
  std::vector<std::string> keys;
  // By default nlohmann::json keeps object keys sorted, so this loop yields them in the order of
  // the list. The list has no endNote, frameGeometry or audio peak, since this report has no
  // values for them.
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"appName",
                                            "appVersion",
                                            "audioAudibleSeconds",
                                            "audioBuffers",
                                            "audioPresent",
                                            "blankFrames",
                                            "bundleID",
                                            "completeFrames",
                                            "date",
                                            "durationSeconds",
                                            "framesDelivered",
                                            "idleFrames",
                                            "measuredFPS",
                                            "otherFrames",
                                            "pictureCoverage",
                                            "probeVersion",
                                            "resolution",
                                            "rules",
                                            "systemVersion",
                                            "uniformFrames",
                                            "uniformRatio",
                                            "unreadablePictures",
                                            "verdict",
                                            "verdictReason",
                                            "windowID",
                                            "windowSizePoints",
                                            "windowTitle"}));
  EXPECT_NE(text.find("\n  \"appName\": \"Web / Browser\",\n"), std::string::npos) << text;
  EXPECT_EQ(json["verdict"], "inconclusive");
  EXPECT_EQ(json.get<ProbeReport>(), made);

  // The third geometry value is empty and must be left out of the nested object too.
  made.frameGeometry = FrameGeometry{std::vector<double>{0, 0, 1280, 720}, 2.0, std::nullopt};
  made.endNote = "stopped";
  const nlohmann::json full = nlohmann::json::parse(*made.jsonData());
  EXPECT_EQ(full["frameGeometry"], (nlohmann::json{{"contentRect", {0, 0, 1280, 720}}, {"scaleFactor", 2.0}}));
  EXPECT_EQ(full.get<ProbeReport>(), made);
  nlohmann::json withNulls = full;
  // For an optional field null means the same as a missing key, whereas a missing required key
  // such as rules throws.
  withNulls["endNote"] = nullptr;
  EXPECT_EQ(withNulls.get<ProbeReport>().endNote, std::nullopt);
  nlohmann::json missing = full;
  missing.erase("rules");
  EXPECT_THROW(missing.get<ProbeReport>(), nlohmann::json::exception);

  // JSON has no infinity, and nlohmann::json would write null for it. jsonData() returns nothing
  // instead, so no damaged report is produced.
  made.audioAudibleSeconds = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(made.jsonData());
}

TEST(ProbeReportTest, MarkdownRow) {
  EXPECT_EQ(
      ProbeReport::markdownHeader(),
      "| Browser | Source | Resolution | FPS | Uniform/blank | Audio | Verdict | Notes | Date | Linux / browser |");
  EXPECT_EQ(ProbeReport::markdownSeparator(), "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |");
  // In the end note the carriage return and the line feed each become a blank, hence the two
  // blanks after "ended", and the bar is escaped. In the titles a bar has already become a slash.
  EXPECT_EQ(
      report(10, loudSound(), "ended\r\nby | hand").markdownRow(std::nullopt),
      "| Web / Browser | Film Night | 1920x1080 | 20.0 | 50.0 % | yes, 6.0 s audible, peak -6.0 dBFS | "
      "inconclusive | picture uniform or blank 50.0 % of the time, between the two thresholds; 200 complete, 0 "
      "idle, 0 blank, 100 uniform in 10.0 s; ended  by \\| hand | 2024-03-02 | Debian 12 / Web / Browser 121.0 |");

  AudioLevelSummary silent;
  // The samples live in a temporary vector that is gone after this statement, so the spans are
  // valid only during the call.
  silent.add(std::vector<std::span<const float>>{std::vector<float>(4, 0.0f)}, 1);
  ProbeReport quiet = report(10, silent);
  quiet.appVersion.reset();
  const std::string row = quiet.markdownRow("A source title that is much longer than forty characters in all");
  // The title passed in replaces the window title and is cut to forty characters: 37 of its own
  // and three dots.
  EXPECT_NE(row.find("| A source title that is much longer th... |"), std::string::npos) << row;
  EXPECT_NE(row.find("| no (silent) |"), std::string::npos);
  EXPECT_TRUE(row.ends_with("| 2024-03-02 | Debian 12 / Web / Browser |")) << row;
  // A report with no buffers at all reads differently from one whose buffers were silent, as
  // checked above.
  EXPECT_NE(report(10, AudioLevelSummary()).markdownRow(std::nullopt).find("| no (no audio buffers) |"),
            std::string::npos);
}

}  // namespace
}  // namespace quorvel
