#include "Understanding/Jobs/UnderstandingJobKind.h"

#include <nlohmann/json.hpp>
#include <string>

namespace quorvel {

std::string_view toString(UnderstandingJobKind kind) {
  switch (kind) {
    case UnderstandingJobKind::shotText:
      return "shotText";
    case UnderstandingJobKind::transcript:
      return "transcript";
    case UnderstandingJobKind::screenText:
      return "screenText";
    case UnderstandingJobKind::seriesText:
      return "seriesText";
  }
  return "shotText";
}

std::optional<UnderstandingJobKind> understandingJobKindFromString(std::string_view rawValue) {
  for (UnderstandingJobKind kind : allUnderstandingJobKinds) {
    if (toString(kind) == rawValue) return kind;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, UnderstandingJobKind kind) { json = std::string(toString(kind)); }

void from_json(const nlohmann::json& json, UnderstandingJobKind& kind) {
  const auto* rawValue = json.get_ptr<const std::string*>();
  const auto decoded = rawValue == nullptr ? std::nullopt : understandingJobKindFromString(*rawValue);
  if (!decoded) {
    const std::string shown = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    throw nlohmann::json::type_error::create(302, "unknown understanding job kind " + shown, &json);
  }
  kind = *decoded;
}

}  // namespace quorvel
