/*
 * Carries a phase to and from JSON through videoRecorderPhaseRawValues in both directions, so a
 * phase added to the enum needs its entry there.
 */
#include "VideoRecorderModel/VideoRecorderPhase.h"

#include <nlohmann/json.hpp>
#include <string>

#include "QuorvelCore/Json/RawValueJson.h"

namespace quorvel {

void to_json(nlohmann::ordered_json& json, VideoRecorderPhase phase) { json = std::string(toString(phase)); }

void from_json(const nlohmann::json& json, VideoRecorderPhase& phase) {
  phase = RawValueJson::read(json, videoRecorderPhaseRawValues, "recorder phase");
}

}  // namespace quorvel
