/*
 * Reads optional numbers and booleans from a JSON object, keeping a missing value apart from one
 * of the wrong type.
 */
#include "LibraryIndex/Items/OptionalJsonFields.h"

#include <nlohmann/json.hpp>
#include <string>

#include "QuorvelCore/Json/Json.h"
#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel::OptionalJsonFields {

std::optional<double> number(const nlohmann::json& object, std::string_view key) {
  if (JsonFields::optionalMember(object, key) == nullptr) return std::nullopt;
  return JsonFields::number(object, key);
}

std::optional<bool> boolean(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json* value = JsonFields::optionalMember(object, key);
  if (value == nullptr) return std::nullopt;
  // This asks whether a boolean was read, not whether it is true, so a stored false is returned
  // too.
  if (const auto read = Json::readBool(*value)) return read;
  throw nlohmann::json::type_error::create(
      302, "\"" + std::string(key) + "\" must be a boolean, not " + value->type_name(), value);
}

}  // namespace quorvel::OptionalJsonFields
