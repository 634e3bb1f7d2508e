/*
 * Writes a pause reason to JSON as its raw string and reads it back through the same table, so
 * both directions agree.
 */
#include "Understanding/Jobs/UnderstandingPauseReason.h"

#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

void to_json(nlohmann::json& json, UnderstandingPauseReason reason) { json = std::string(toString(reason)); }

void from_json(const nlohmann::json& json, UnderstandingPauseReason& reason) {
  reason = RawValueJson::read(json, understandingPauseReasonRawValues, "pause reason");
}

}  // namespace quorvel
