/*
 * Converts the four time shares to and from a JSON object.
 */
#include "VideoAnalysis/TimeShares.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

void to_json(nlohmann::json& json, const TimeShares& shares) {
  // Picture seconds and the uniform ratio are not written, because both follow from these four
  // values.
  json = {{"normalSeconds", shares.normalSeconds},
          {"uniformSeconds", shares.uniformSeconds},
          {"blankSeconds", shares.blankSeconds},
          {"noPictureSeconds", shares.noPictureSeconds}};
}

void from_json(const nlohmann::json& json, TimeShares& shares) {
  JsonFields::requireObject(json, "time shares");
  // All four fields are read before `shares` is assigned, so a throwing read leaves it unchanged.
  shares = {.normalSeconds = JsonFields::number(json, "normalSeconds"),
            .uniformSeconds = JsonFields::number(json, "uniformSeconds"),
            .blankSeconds = JsonFields::number(json, "blankSeconds"),
            .noPictureSeconds = JsonFields::number(json, "noPictureSeconds")};
}

}  // namespace quorvel
