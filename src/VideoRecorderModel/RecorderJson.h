#pragma once
// The reading rules the recorder's JSON forms share. They come back from the journal of an earlier
// run, so a damaged form fails whole. (What could never be read back, Json::dump refuses to write.)
// Include only in .cpp files: it pulls in nlohmann/json.hpp.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "QuorvelCore/Text/Uuid.h"

namespace quorvel::RecorderJson {

// A JSON integer from 0 to 4294967295; 1.0, -1 and 4294967296 are refused (type_error 302), a missing
// or null key too (out_of_range 403, type_error 302).
std::uint32_t uint32(const nlohmann::json& object, std::string_view key);
// Nothing when the key is missing or null.
std::optional<std::uint32_t> optionalUInt32(const nlohmann::json& object, std::string_view key);
// An identifier in either letter case.
Uuid uuid(const nlohmann::json& object, std::string_view key);
// An object under `key` that must be present and not null.
const nlohmann::json& requiredObject(const nlohmann::json& object, std::string_view key);

}  // namespace quorvel::RecorderJson
