#pragma once
// How strict a file name must be. The raw texts are what settings and documents store.
#include <array>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace quorvel {

enum class SanitizationPolicy {
  // Names that are also valid on Windows and common network shares.
  portable,
  // Names that only avoid what no file name may hold; stored as "macOS".
  macOS,
};

inline constexpr std::array<SanitizationPolicy, 2> allSanitizationPolicies = {SanitizationPolicy::portable,
                                                                              SanitizationPolicy::macOS};

std::string_view toString(SanitizationPolicy policy);
// Exact, case-sensitive match of a raw text; an unknown text gives none.
std::optional<SanitizationPolicy> sanitizationPolicyFromString(std::string_view rawValue);

void to_json(nlohmann::json& json, SanitizationPolicy policy);
// Throws nlohmann::json::type_error for anything but one of the raw texts.
void from_json(const nlohmann::json& json, SanitizationPolicy& policy);

}  // namespace quorvel
