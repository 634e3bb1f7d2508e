#pragma once
// How a capture's time split between normal, uniform, blank and picture-less stretches.
#include <optional>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

struct TimeShares {
  double normalSeconds = 0;
  double uniformSeconds = 0;
  double blankSeconds = 0;
  double noPictureSeconds = 0;

  // The picture-less seconds are left out.
  double pictureSeconds() const { return normalSeconds + uniformSeconds + blankSeconds; }
  // Absent without picture time.
  std::optional<double> uniformRatio() const {
    const double picture = pictureSeconds();
    if (!(picture > 0)) return std::nullopt;
    return (uniformSeconds + blankSeconds) / picture;
  }

  bool operator==(const TimeShares&) const = default;
};

void to_json(nlohmann::json& json, const TimeShares& shares);
void from_json(const nlohmann::json& json, TimeShares& shares);

}  // namespace quorvel
