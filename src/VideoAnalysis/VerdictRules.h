#pragma once
// Six thresholds that judge one stretch of capture from its measures: live and recordable, protected or
// blank while sound plays, or not to be judged, with a one-line English reason.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class ProbeVerdict { recordable, protectedOrBlank, inconclusive };

inline constexpr auto probeVerdictRawValues = rawValueTable<ProbeVerdict>({
    {ProbeVerdict::recordable, "recordable"},
    {ProbeVerdict::protectedOrBlank, "protectedOrBlank"},
    {ProbeVerdict::inconclusive, "inconclusive"},
});
inline constexpr auto allProbeVerdicts = probeVerdictRawValues.values();

constexpr std::string_view toString(ProbeVerdict verdict) { return probeVerdictRawValues.raw(verdict); }
constexpr std::optional<ProbeVerdict> probeVerdictFromString(std::string_view rawValue) {
  return probeVerdictRawValues.value(rawValue);
}
void to_json(nlohmann::json& json, ProbeVerdict verdict);
void from_json(const nlohmann::json& json, ProbeVerdict& verdict);

struct VerdictRules {
  double minimumDurationSeconds = 5.0;
  double minimumPictureCoverage = 0.5;
  double protectedMinimumRatio = 0.9;
  double protectedMinimumAudioCoverage = 0.5;
  double recordableMaximumRatio = 0.1;
  double recordableMinimumFPS = 10.0;

  static const VerdictRules standard;

  struct Judgement {
    ProbeVerdict verdict;
    std::string reason;
    bool operator==(const Judgement&) const = default;
  };

  // `uniformRatio` is the share of picture time that was uniform, blank or mostly black. Any input,
  // NaN included, gets one of the three verdicts.
  Judgement verdict(double durationSeconds, double pictureCoverage, double uniformRatio, double measuredFPS,
                    bool audioPresent, double audibleSeconds) const;

  bool operator==(const VerdictRules&) const = default;
};

inline const VerdictRules VerdictRules::standard{};

// The six thresholds under their field names, all required when read.
void to_json(nlohmann::json& json, const VerdictRules& rules);
void from_json(const nlohmann::json& json, VerdictRules& rules);

}  // namespace quorvel
