#pragma once
// The zoom of a screenshot's detail: a factor, or fitting the picture into its area.
#include <optional>

namespace quorvel {

struct PictureZoom {
  // None means fit.
  std::optional<double> factor;

  static PictureZoom fit() { return {}; }
  static PictureZoom by(double factor) { return {factor}; }

  bool operator==(const PictureZoom&) const = default;
};

}  // namespace quorvel
