#pragma once
// One window of the list a probe chooses from.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

struct ProbeWindow {
  std::uint32_t windowID = 0;
  std::string appName;
  // May be empty.
  std::string bundleID;
  std::int32_t processID = 0;
  // May be empty.
  std::string title;
  double widthPoints = 0;
  double heightPoints = 0;
  bool isOnScreen = false;
  // Ordinary application windows are on layer 0.
  std::int64_t layer = 0;

  // Width and height rounded half away from zero, joined by "x" ("800x600"); a side that is not finite
  // or beyond a 64-bit integer is written "?".
  std::string sizeText() const;
  // Sides of 0 or less count as 0.
  double area() const;

  bool operator==(const ProbeWindow&) const = default;
};

// The nine fields under their names; the derived values are not written.
void to_json(nlohmann::json& json, const ProbeWindow& window);
void from_json(const nlohmann::json& json, ProbeWindow& window);

}  // namespace quorvel
