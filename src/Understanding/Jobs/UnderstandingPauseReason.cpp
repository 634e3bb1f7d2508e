#include "Understanding/Jobs/UnderstandingPauseReason.h"

#include <nlohmann/json.hpp>
#include <string>

namespace quorvel {

std::string_view toString(UnderstandingPauseReason reason) {
  switch (reason) {
    case UnderstandingPauseReason::recording:
      return "recording";
    case UnderstandingPauseReason::lowPowerMode:
      return "lowPowerMode";
  }
  return "recording";
}

std::optional<UnderstandingPauseReason> understandingPauseReasonFromString(std::string_view rawValue) {
  for (UnderstandingPauseReason reason : allUnderstandingPauseReasons) {
    if (toString(reason) == rawValue) return reason;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, UnderstandingPauseReason reason) { json = std::string(toString(reason)); }

void from_json(const nlohmann::json& json, UnderstandingPauseReason& reason) {
  const auto* rawValue = json.get_ptr<const std::string*>();
  const auto decoded = rawValue == nullptr ? std::nullopt : understandingPauseReasonFromString(*rawValue);
  if (!decoded) {
    const std::string shown = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    throw nlohmann::json::type_error::create(302, "unknown pause reason " + shown, &json);
  }
  reason = *decoded;
}

}  // namespace quorvel
