/*
 * Stores a frame status as its raw text and reads it back through the same table that toString
 * uses.
 */
#include "VideoAnalysis/FrameStatus.h"

#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

void to_json(nlohmann::json& json, FrameStatus status) { json = std::string(toString(status)); }

void from_json(const nlohmann::json& json, FrameStatus& status) {
  status = RawValueJson::read(json, frameStatusRawValues, "frame status");
}

}  // namespace quorvel
