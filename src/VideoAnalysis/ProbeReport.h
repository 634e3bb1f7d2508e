#pragma once
// The record of one probe of a window: its frames, its sound and the verdict on them, written as a
// JSON document or as one row of a Markdown table that compares browsers. Offered to the separate
// probing front end; the application itself only cleans titles with it.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "QuorvelCore/Expected.h"
#include "QuorvelCore/Json/Json.h"
#include "VideoAnalysis/AudioLevelSummary.h"
#include "VideoAnalysis/FrameGeometry.h"
#include "VideoAnalysis/FrameTally.h"
#include "VideoAnalysis/ProbeWindow.h"
#include "VideoAnalysis/VerdictRules.h"

namespace quorvel {

struct ProbeReport {
  std::string probeVersion;
  std::string date;
  std::string systemVersion;
  std::string windowTitle;
  std::string appName;
  std::string bundleID;
  std::optional<std::string> appVersion;
  std::uint32_t windowID = 0;
  double durationSeconds = 0;
  std::int64_t framesDelivered = 0;
  std::int64_t completeFrames = 0;
  std::int64_t idleFrames = 0;
  std::int64_t blankFrames = 0;
  std::int64_t uniformFrames = 0;
  std::int64_t otherFrames = 0;
  std::int64_t unreadablePictures = 0;
  double uniformRatio = 0;
  double pictureCoverage = 0;
  double measuredFPS = 0;
  std::string resolution;
  std::string windowSizePoints;
  bool audioPresent = false;
  double audioAudibleSeconds = 0;
  std::optional<double> audioPeakDBFS;
  std::optional<double> audioLoudestRMSDBFS;
  std::int64_t audioBuffers = 0;
  ProbeVerdict verdict = ProbeVerdict::inconclusive;
  std::string verdictReason;
  std::optional<std::string> endNote;
  std::optional<FrameGeometry> frameGeometry;
  VerdictRules rules;

  ProbeReport() = default;
  // Computes the measures and the verdict once; a duration that is not a positive number counts as 0.
  // `timeZone` is an IANA identifier; an unknown one reads as GMT.
  ProbeReport(const ProbeWindow& window, const FrameTally& tally, const AudioLevelSummary& audio,
              double durationSeconds, std::chrono::system_clock::time_point date, const std::string& timeZone,
              std::string systemVersion, std::optional<std::string> appVersion, const VerdictRules& rules,
              std::optional<std::string> endNote, std::optional<FrameGeometry> frameGeometry);

  // "YYYY-MM-DD" of the Gregorian day in the time zone.
  static std::string dayString(std::chrono::system_clock::time_point date, const std::string& timeZone);
  // One line, never empty ("(untitled)" when nothing is left), of at most max(maximumLength, 4)
  // characters: separators, controls and format characters become blanks, "|" becomes "/", e-mail
  // addresses become "<email>", blank runs collapse, and a long text is cut on a character boundary
  // and ends in "...". Any bytes are accepted; malformed UTF-8 reads as U+FFFD.
  static std::string sanitisedTitle(std::string_view text, std::int64_t maximumLength);

  // Pretty-printed with sorted keys, absent optionals left out; fails on a number that is not finite.
  Expected<std::string, Json::Error> jsonData() const;

  static const std::vector<std::string>& markdownColumns();
  static std::string markdownHeader();
  static std::string markdownSeparator();
  // Ten cells, each with "|" escaped and line breaks turned into blanks; no line end.
  std::string markdownRow(const std::optional<std::string>& source) const;

  bool operator==(const ProbeReport&) const = default;
};

// Optional keys may be missing or null; every other key is required.
void to_json(nlohmann::json& json, const ProbeReport& report);
void from_json(const nlohmann::json& json, ProbeReport& report);

}  // namespace quorvel
