/*
 * Reads a host time from a JSON object without passing through a double.
 */
#include "MediaModel/HostTimeJson.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

std::uint64_t readHostTime(const nlohmann::json& object, std::string_view key) {
  const nlohmann::json& value = JsonFields::member(object, key);
  if (const auto* unsignedValue = value.get_ptr<const nlohmann::json::number_unsigned_t*>()) return *unsignedValue;
  // The parser stores non-negative integers as unsigned, so a signed value is either negative or
  // was set in code.
  const auto* signedValue = value.get_ptr<const nlohmann::json::number_integer_t*>();
  if (signedValue == nullptr || *signedValue < 0) JsonFields::outOfRange(object, key);
  return static_cast<std::uint64_t>(*signedValue);
}

}  // namespace quorvel
