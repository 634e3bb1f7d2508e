#pragma once
// The picture geometry a probe saw in the captured frames, carried into its report unchanged.
#include <optional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quorvel {

struct FrameGeometry {
  std::optional<std::vector<double>> contentRect;
  std::optional<double> scaleFactor;
  std::optional<double> contentScale;

  bool operator==(const FrameGeometry&) const = default;
};

// Absent fields are left out, and may be missing or null when read.
void to_json(nlohmann::json& json, const FrameGeometry& geometry);
void from_json(const nlohmann::json& json, FrameGeometry& geometry);

}  // namespace quorvel
