#pragma once
// Strict reading of one member of a keyed JSON object, for the from_json functions of this module
// (include from .cpp files only). A missing member throws nlohmann::json::out_of_range, a member of
// another type or out of range for T throws nlohmann::json::type_error.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <type_traits>

#include "QuorvelCore/Json.h"

namespace quorvel::JsonFields {

template <class T>
T read(const nlohmann::json& object, const char* key) {
  const nlohmann::json& member = object.at(key);
  std::optional<T> value;
  if constexpr (std::is_same_v<T, double>) {
    value = Json::readNumber(member);
  } else if constexpr (std::is_same_v<T, std::string>) {
    value = Json::readText(member);
  } else {
    value = Json::readInteger<T>(member);
  }
  if (!value) throw nlohmann::json::type_error::create(302, std::string("unusable value for \"") + key + "\"", &member);
  return *value;
}

}  // namespace quorvel::JsonFields
