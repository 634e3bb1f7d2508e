/*
 * Converts capture rectangles and display areas to and from JSON. nlohmann finds these overloads
 * by argument type, which is how the area's functions reach the rectangle's through plain
 * assignment and get().
 */
#include "VideoRecorderModel/CaptureArea.h"

#include <nlohmann/json.hpp>

#include "QuorvelCore/Json/JsonFields.h"
#include "VideoRecorderModel/RecorderJson.h"

namespace quorvel {

void to_json(nlohmann::ordered_json& json, const CaptureRect& rect) {
  // Replaces whatever the value held before; ordered_json keeps the keys in the order they are
  // added.
  json = nlohmann::ordered_json::object();
  json["x"] = rect.x;
  json["y"] = rect.y;
  json["width"] = rect.width;
  json["height"] = rect.height;
}

void from_json(const nlohmann::json& json, CaptureRect& rect) {
  JsonFields::requireObject(json, "A capture rectangle");
  rect = CaptureRect{JsonFields::number(json, "x"), JsonFields::number(json, "y"), JsonFields::number(json, "width"),
                     JsonFields::number(json, "height")};
}

void to_json(nlohmann::ordered_json& json, const VideoDisplayArea& area) {
  json = nlohmann::ordered_json::object();
  json["displayID"] = area.displayID;
  if (area.sourceRect) json["sourceRect"] = *area.sourceRect;
}

void from_json(const nlohmann::json& json, VideoDisplayArea& area) {
  JsonFields::requireObject(json, "A display area");
  // Fields are read into a local, so an exception on the way leaves the caller's area unchanged.
  VideoDisplayArea read{RecorderJson::uint32(json, "displayID"), std::nullopt};
  if (const nlohmann::json* rect = JsonFields::optionalMember(json, "sourceRect"))
    read.sourceRect = rect->get<CaptureRect>();
  area = read;
}

}  // namespace quorvel
