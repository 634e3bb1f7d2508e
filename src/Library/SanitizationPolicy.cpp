/*
 * Stores a policy as its raw text and reads it back through the same table, so both directions
 * agree.
 */
#include "Library/SanitizationPolicy.h"

#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

void to_json(nlohmann::json& json, SanitizationPolicy policy) { json = std::string(toString(policy)); }

void from_json(const nlohmann::json& json, SanitizationPolicy& policy) {
  policy = RawValueJson::read(json, sanitizationPolicyRawValues, "sanitization policy");
}

}  // namespace quorvel
