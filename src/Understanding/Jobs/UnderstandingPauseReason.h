#pragma once
// Why the understanding queue holds still.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class UnderstandingPauseReason {
  recording,     // a screen recording runs
  lowPowerMode,  // the computer saves power
};

inline constexpr auto understandingPauseReasonRawValues = rawValueTable<UnderstandingPauseReason>({
    {UnderstandingPauseReason::recording, "recording"},
    {UnderstandingPauseReason::lowPowerMode, "lowPowerMode"},
});
inline constexpr auto allUnderstandingPauseReasons = understandingPauseReasonRawValues.values();

constexpr std::string_view toString(UnderstandingPauseReason reason) {
  return understandingPauseReasonRawValues.raw(reason);
}
// Exactly one of the two raw values; nothing for any other text.
constexpr std::optional<UnderstandingPauseReason> understandingPauseReasonFromString(std::string_view rawValue) {
  return understandingPauseReasonRawValues.value(rawValue);
}

// The raw value as a JSON string; reading anything else throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, UnderstandingPauseReason reason);
void from_json(const nlohmann::json& json, UnderstandingPauseReason& reason);

}  // namespace quorvel
