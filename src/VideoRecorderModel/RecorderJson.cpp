/*
 * Typed reads of one member of a JSON object, built on JsonFields. A value of the wrong kind or
 * range ends in refuse, whose type_error 302 names the key and what was expected.
 */
#include "VideoRecorderModel/RecorderJson.h"

#include <string>
#include <utility>

#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel::RecorderJson {
namespace {

[[noreturn]] void refuse(const nlohmann::json& value, std::string_view key, std::string_view expected) {
  throw nlohmann::json::type_error::create(302, "\"" + std::string(key) + "\" must be " + std::string(expected),
                                           &value);
}

}  // namespace

std::uint32_t uint32(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& value = JsonFields::member(object, key);
  // False for 1.0, which is stored as a float, so it falls through to refuse.
  if (value.is_number_integer()) {
    // Each value is checked in the type it is stored in: -1 read as unsigned would turn into a
    // huge number, and one above the signed 64-bit range read as signed could turn negative.
    const bool fits = value.is_number_unsigned() ? std::in_range<std::uint32_t>(value.get<std::uint64_t>())
                                                 : std::in_range<std::uint32_t>(value.get<std::int64_t>());
    if (fits) return static_cast<std::uint32_t>(value.get<std::int64_t>());
  }
  refuse(value, key, "an integer from 0 to 4294967295");
}

std::optional<std::uint32_t> optionalUInt32(const nlohmann::json& object, std::string_view key) {
  // Only a missing or null key gives nothing; a present value such as "5" still throws in uint32.
  if (JsonFields::optionalMember(object, key) == nullptr) return std::nullopt;
  return uint32(object, key);
}

Uuid uuid(const nlohmann::json& object, std::string_view key) {
  const std::string text = JsonFields::text(object, key);
  const auto parsed = Uuid::parse(text);
  if (!parsed) refuse(JsonFields::member(object, key), key, "a UUID");
  return *parsed;
}

const nlohmann::json& requiredObject(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& value = JsonFields::member(object, key);
  if (!value.is_object()) refuse(value, key, "an object");
  return value;
}

}  // namespace quorvel::RecorderJson
