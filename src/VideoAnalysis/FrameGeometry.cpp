/*
 * Turns frame geometry into a JSON object and back. Writing skips the fields that are not set;
 * reading fills a local value and assigns it only at the end, so input that throws leaves the
 * caller's geometry as it was.
 */
#include "VideoAnalysis/FrameGeometry.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"

namespace quorvel {

void to_json(nlohmann::json& json, const FrameGeometry& geometry) {
  // Starts from an empty object so that a geometry without any field set is written as an object
  // and not as null.
  json = nlohmann::json::object();
  if (geometry.contentRect) json["contentRect"] = *geometry.contentRect;
  if (geometry.scaleFactor) json["scaleFactor"] = *geometry.scaleFactor;
  if (geometry.contentScale) json["contentScale"] = *geometry.contentScale;
}

void from_json(const nlohmann::json& json, FrameGeometry& geometry) {
  JsonFields::requireObject(json, "frame geometry");
  FrameGeometry read;
  if (const nlohmann::json* rect = JsonFields::optionalMember(json, "contentRect")) {
    if (!rect->is_array()) throw nlohmann::json::type_error::create(302, "contentRect is not an array", rect);
    // Any number of entries is accepted, and an empty array gives an empty list, which stays
    // distinct from an absent contentRect. One entry that is not a number rejects the whole
    // geometry.
    std::vector<double> numbers;
    for (std::size_t index = 0; index < rect->size(); ++index) {
      const nlohmann::json& value = (*rect)[index];
      if (!value.is_number()) throw nlohmann::json::type_error::create(302, "contentRect holds a non-number", &value);
      numbers.push_back(value.get<double>());
    }
    read.contentRect = std::move(numbers);
  }
  read.scaleFactor = JsonFields::optionalNumber(json, "scaleFactor");
  read.contentScale = JsonFields::optionalNumber(json, "contentScale");
  geometry = std::move(read);
}

}  // namespace quorvel
