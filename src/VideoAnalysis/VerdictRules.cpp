/*
 * Classifies a capture from its measures and words the reason, and converts verdicts and rules to
 * and from JSON. The tests run from doubts about the measurement itself, through the uniform ratio
 * and the sound, to the frame rate, and the first that applies returns. A later test can therefore
 * rely on the earlier ones having passed.
 */
#include "VideoAnalysis/VerdictRules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"
#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {
namespace {

// Takes a share, not a percentage: 0.873 gives "87.3 %".
std::string percentText(double share) { return fmt::format("{:.1f} %", share * 100.0); }

}  // namespace

VerdictRules::Judgement VerdictRules::verdict(double durationSeconds, double pictureCoverage, double uniformRatio,
                                              double measuredFPS, bool audioPresent, double audibleSeconds) const {
  const double duration = durationSeconds;
  // Written as a negated comparison so that a NaN duration also ends as inconclusive; the
  // coverage, ratio and frame rate tests below do the same.
  if (!(duration >= minimumDurationSeconds)) {
    return {ProbeVerdict::inconclusive,
            fmt::format("capture lasted {:.1f} s, less than the {:.1f} s needed", duration, minimumDurationSeconds)};
  }
  if (!(pictureCoverage >= minimumPictureCoverage)) {
    return {ProbeVerdict::inconclusive, "a picture was known for only " + percentText(pictureCoverage) +
                                            " of the capture (window minimised, hidden or closed?)"};
  }
  const std::string uniform = percentText(uniformRatio);
  if (uniformRatio > protectedMinimumRatio) {
    // An unusable sound length counts as 0. The coverage is capped at 1, so 12 audible seconds in
    // a capture of 10 read as 100.0 %, and 4 seconds as 40.0 %.
    const double audible = std::isfinite(audibleSeconds) && audibleSeconds >= 0 ? audibleSeconds : 0.0;
    const double audioCoverage = duration > 0 ? std::min(1.0, audible / duration) : 0.0;
    // A uniform picture alone proves nothing, since a paused player can look the same; only sound
    // that lasts through enough of the capture makes it protected.
    if (!audioPresent) {
      return {ProbeVerdict::inconclusive,
              "picture uniform or blank " + uniform + " of the time but no audio: paused or not playing?"};
    }
    if (audioCoverage >= protectedMinimumAudioCoverage) {
      return {ProbeVerdict::protectedOrBlank, "picture uniform or blank " + uniform +
                                                  " of the time while audio played " + percentText(audioCoverage) +
                                                  " of it"};
    }
    return {
        ProbeVerdict::inconclusive,
        fmt::format("picture uniform or blank {} of the time but audio only briefly ({:.1f} s of {:.1f} s): paused, "
                    "with a sound from elsewhere in the app?",
                    uniform, audible, duration)};
  }
  // Catches ratios above the recordable limit that did not exceed the protected one, and a NaN
  // ratio, which fails both comparisons.
  if (!(uniformRatio <= recordableMaximumRatio)) {
    return {ProbeVerdict::inconclusive,
            "picture uniform or blank " + uniform + " of the time, between the two thresholds"};
  }
  // A varied picture is still not enough: it must also change often enough to pass as running
  // video.
  if (!(measuredFPS >= recordableMinimumFPS)) {
    return {ProbeVerdict::inconclusive,
            fmt::format("picture changed at only {:.1f} fps (a still page, a paused video, or video that is not drawn "
                        "inside a larger window?)",
                        measuredFPS)};
  }
  return {ProbeVerdict::recordable,
          fmt::format("picture changed at {:.1f} fps, uniform or blank {}", measuredFPS, uniform)};
}

void to_json(nlohmann::json& json, ProbeVerdict verdict) { json = std::string(toString(verdict)); }

void from_json(const nlohmann::json& json, ProbeVerdict& verdict) {
  // The text is looked up in the table of raw values, so the names there must match what toString
  // writes.
  verdict = RawValueJson::read(json, probeVerdictRawValues, "probe verdict");
}

void to_json(nlohmann::json& json, const VerdictRules& rules) {
  json = {{"minimumDurationSeconds", rules.minimumDurationSeconds},
          {"minimumPictureCoverage", rules.minimumPictureCoverage},
          {"protectedMinimumRatio", rules.protectedMinimumRatio},
          {"protectedMinimumAudioCoverage", rules.protectedMinimumAudioCoverage},
          {"recordableMaximumRatio", rules.recordableMaximumRatio},
          {"recordableMinimumFPS", rules.recordableMinimumFPS}};
}

void from_json(const nlohmann::json& json, VerdictRules& rules) {
  JsonFields::requireObject(json, "verdict rules");
  // Designated initialisers must follow the order in which the struct declares its fields, so a
  // reordering there has to be repeated here.
  rules = {.minimumDurationSeconds = JsonFields::number(json, "minimumDurationSeconds"),
           .minimumPictureCoverage = JsonFields::number(json, "minimumPictureCoverage"),
           .protectedMinimumRatio = JsonFields::number(json, "protectedMinimumRatio"),
           .protectedMinimumAudioCoverage = JsonFields::number(json, "protectedMinimumAudioCoverage"),
           .recordableMaximumRatio = JsonFields::number(json, "recordableMaximumRatio"),
           .recordableMinimumFPS = JsonFields::number(json, "recordableMinimumFPS")};
}

}  // namespace quorvel
