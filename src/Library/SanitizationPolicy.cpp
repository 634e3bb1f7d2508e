#include "Library/SanitizationPolicy.h"

#include <nlohmann/json.hpp>
#include <string>

namespace quorvel {

std::string_view toString(SanitizationPolicy policy) {
  switch (policy) {
    case SanitizationPolicy::portable:
      return "portable";
    case SanitizationPolicy::macOS:
      return "macOS";
  }
  return "portable";
}

std::optional<SanitizationPolicy> sanitizationPolicyFromString(std::string_view rawValue) {
  for (SanitizationPolicy policy : allSanitizationPolicies) {
    if (toString(policy) == rawValue) return policy;
  }
  return std::nullopt;
}

void to_json(nlohmann::json& json, SanitizationPolicy policy) { json = std::string(toString(policy)); }

void from_json(const nlohmann::json& json, SanitizationPolicy& policy) {
  const auto rawValue = json.get<std::string>();
  const auto decoded = sanitizationPolicyFromString(rawValue);
  if (!decoded)
    throw nlohmann::json::type_error::create(302, "unknown sanitization policy \"" + rawValue + "\"", &json);
  policy = *decoded;
}

}  // namespace quorvel
