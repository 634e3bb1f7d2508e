/*
 * Reads single members of a JSON object and reports a missing key or an unsuitable value by
 * throwing. Each typed reader fetches the value through member, which throws when the key is
 * absent, then tries a conversion whose empty result is turned into an exception by wrongType. The
 * optional readers test for a missing or null member first and then go through the strict reader,
 * so both accept the same values.
 */
#include "QuorvelCore/Json/JsonFields.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/Json.h"

namespace quorvel::JsonFields {
namespace {

// Must not return: the typed readers end with this call and have no value to give after it.
[[noreturn]] void wrongType(const nlohmann::json& value, std::string_view key, std::string_view expected) {
  throw nlohmann::json::type_error::create(
      302, "\"" + std::string(key) + "\" must be " + std::string(expected) + ", not " + value.type_name(), &value);
}

}  // namespace

// Fetches the member again only to describe it: 300 under "level", asked for as an 8-bit integer,
// gives "level" must be a whole number in range, not number.
void outOfRange(const nlohmann::json& object, std::string_view key) {
  wrongType(member(object, key), key, "a whole number in range");
}

void requireObject(const nlohmann::json& json, std::string_view what) {
  if (!json.is_object()) {
    throw nlohmann::json::type_error::create(302, std::string(what) + " must be a JSON object, not " + json.type_name(),
                                             &json);
  }
}

// The reference points into `object` and is good only while that lives unchanged. On a value that
// is not an object, find gives end(), so the caller sees a missing key, not a wrong type.
const nlohmann::json& member(const nlohmann::json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end()) {
    throw nlohmann::json::out_of_range::create(403, "key \"" + std::string(key) + "\" not found", &object);
  }
  return *found;
}

const nlohmann::json* optionalMember(const nlohmann::json& object, std::string_view key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

double number(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& value = member(object, key);
  if (const auto read = Json::readNumber(value)) return *read;
  wrongType(value, key, "a number");
}

std::string text(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& value = member(object, key);
  if (auto read = Json::readText(value)) return std::move(*read);
  wrongType(value, key, "a string");
}

bool boolean(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& value = member(object, key);
  if (const auto read = Json::readBool(value)) return *read;
  wrongType(value, key, "a boolean");
}

std::int64_t integer(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& value = member(object, key);
  if (const auto read = Json::readInteger<std::int64_t>(value)) return *read;
  wrongType(value, key, "a whole number");
}

std::optional<std::string> optionalText(const nlohmann::json& object, std::string_view key) {
  if (optionalMember(object, key) == nullptr) return std::nullopt;
  return text(object, key);
}

std::optional<double> optionalNumber(const nlohmann::json& object, std::string_view key) {
  if (optionalMember(object, key) == nullptr) return std::nullopt;
  return number(object, key);
}

std::optional<std::int64_t> optionalInteger(const nlohmann::json& object, std::string_view key) {
  if (optionalMember(object, key) == nullptr) return std::nullopt;
  return integer(object, key);
}

}  // namespace quorvel::JsonFields
