#pragma once
// How strict a file name must be. The raw texts are what settings and documents store.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class SanitizationPolicy {
  // Names that are also valid on Windows and common network shares.
  portable,
  // Names that only avoid what no file name may hold. Settings and documents carry it as "macOS", the
  // word its first stored files used.
  lenient,
};

inline constexpr auto sanitizationPolicyRawValues = rawValueTable<SanitizationPolicy>({
    {SanitizationPolicy::portable, "portable"},
    {SanitizationPolicy::lenient, "macOS"},
});
inline constexpr auto allSanitizationPolicies = sanitizationPolicyRawValues.values();

constexpr std::string_view toString(SanitizationPolicy policy) { return sanitizationPolicyRawValues.raw(policy); }
// Exact, case-sensitive match of a raw text; an unknown text gives none.
constexpr std::optional<SanitizationPolicy> sanitizationPolicyFromString(std::string_view rawValue) {
  return sanitizationPolicyRawValues.value(rawValue);
}

void to_json(nlohmann::json& json, SanitizationPolicy policy);
// Throws nlohmann::json::type_error for anything but one of the raw texts.
void from_json(const nlohmann::json& json, SanitizationPolicy& policy);

}  // namespace quorvel
