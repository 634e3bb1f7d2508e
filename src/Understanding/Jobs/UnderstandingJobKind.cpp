/*
 * Writes a job kind as its raw text and reads it back, both through the one table in the header.
 */
#include "Understanding/Jobs/UnderstandingJobKind.h"

#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

void to_json(nlohmann::json& json, UnderstandingJobKind kind) { json = std::string(toString(kind)); }

void from_json(const nlohmann::json& json, UnderstandingJobKind& kind) {
  kind = RawValueJson::read(json, understandingJobKindRawValues, "understanding job kind");
}

}  // namespace quorvel
