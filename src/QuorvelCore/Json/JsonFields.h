#pragma once
// Strict reads of one member of a JSON object, for the from_json functions of every module. Every
// failure throws the nlohmann::json exception that its callers already expect of a conversion:
// out_of_range (403) for a missing key, type_error (302) for a value of the wrong type.
#include <concepts>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quorvel::JsonFields {

// Throws unless `json` is an object; `what` names the value in the message.
void requireObject(const nlohmann::json& json, std::string_view what);

// The member's value, which must be present (null counts as present).
const nlohmann::json& member(const nlohmann::json& object, std::string_view key);
// Nothing when the key is missing or null.
const nlohmann::json* optionalMember(const nlohmann::json& object, std::string_view key);

// The member under `key`, which must be present with a value of the type read.
// Any JSON number, integers included; never a boolean or a text.
double number(const nlohmann::json& object, std::string_view key);
std::string text(const nlohmann::json& object, std::string_view key);
bool boolean(const nlohmann::json& object, std::string_view key);
// A whole number that a signed 64-bit integer holds (2.0 and 1e3 qualify, 1.5 does not).
std::int64_t integer(const nlohmann::json& object, std::string_view key);

// A whole number that T holds; one out of T's range counts as a value of the wrong type.
[[noreturn]] void outOfRange(const nlohmann::json& object, std::string_view key);
template <std::integral T>
T integer(const nlohmann::json& object, std::string_view key) {
  const std::int64_t value = integer(object, key);
  if (!std::in_range<T>(value)) outOfRange(object, key);
  return static_cast<T>(value);
}

// Nothing when the key is missing or null; otherwise the value must have the type read.
std::optional<std::string> optionalText(const nlohmann::json& object, std::string_view key);
std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, std::string_view key);
std::optional<double> optionalNumber(const nlohmann::json& object, std::string_view key);

}  // namespace quorvel::JsonFields
