#pragma once
// Which part of which display a recording covers, in points within that display.
#include <cstdint>
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

struct CaptureRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;

  bool operator==(const CaptureRect&) const = default;
};

struct VideoDisplayArea {
  std::uint32_t displayID = 0;
  // Absent for the whole display.
  std::optional<CaptureRect> sourceRect;

  bool operator==(const VideoDisplayArea&) const = default;
};

// {"x", "y", "width", "height"}, all required. A number that is not finite goes into the value as it
// is, for Json::dump to refuse: to_json runs inside nlohmann's constructors, where a throw would leak
// the value half built.
void to_json(nlohmann::ordered_json& json, const CaptureRect& rect);
void from_json(const nlohmann::json& json, CaptureRect& rect);
// {"displayID", "sourceRect"}, the rectangle left out when absent.
void to_json(nlohmann::ordered_json& json, const VideoDisplayArea& area);
void from_json(const nlohmann::json& json, VideoDisplayArea& area);

}  // namespace quorvel
