#pragma once
// The optional member reads that the shared JsonFields lack: nothing when the key is missing or null,
// otherwise the value must have the type read (else nlohmann::json::type_error is thrown).
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

namespace quorvel::OptionalJsonFields {

std::optional<double> number(const nlohmann::json& object, std::string_view key);
std::optional<bool> boolean(const nlohmann::json& object, std::string_view key);

}  // namespace quorvel::OptionalJsonFields
