#pragma once
// Why the understanding queue holds still.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace quorvel {

enum class UnderstandingPauseReason {
  recording,     // a screen recording runs
  lowPowerMode,  // the computer saves power
};

inline constexpr std::array allUnderstandingPauseReasons = {UnderstandingPauseReason::recording,
                                                            UnderstandingPauseReason::lowPowerMode};

std::string_view toString(UnderstandingPauseReason reason);
// Exactly one of the two raw values; nothing for any other text.
std::optional<UnderstandingPauseReason> understandingPauseReasonFromString(std::string_view rawValue);

// The raw value as a JSON string; reading anything else throws nlohmann::json::type_error.
void to_json(nlohmann::json& json, UnderstandingPauseReason reason);
void from_json(const nlohmann::json& json, UnderstandingPauseReason& reason);

}  // namespace quorvel
