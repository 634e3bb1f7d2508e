#pragma once
// Reading an enumeration from its raw value text in JSON, for the from_json functions next to the
// enumerations. Include only in .cpp files: it pulls in nlohmann/json.hpp.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel::RawValueJson {

// The case whose raw value the JSON string holds; throws nlohmann::json::type_error (302) for any other
// value, naming `what` and the value in the message.
template <class Enumeration, std::size_t count>
Enumeration read(const nlohmann::json& json, const RawValueTable<Enumeration, count>& table, std::string_view what) {
  const auto* rawValue = json.get_ptr<const std::string*>();
  const std::optional<Enumeration> decoded = rawValue == nullptr ? std::nullopt : table.value(*rawValue);
  if (!decoded) {
    const std::string shown = json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    throw nlohmann::json::type_error::create(302, "unknown " + std::string(what) + " " + shown, &json);
  }
  return *decoded;
}

}  // namespace quorvel::RawValueJson
