#include "VideoAnalysis/CaptureSize.h"

#include <algorithm>
#include <cmath>

namespace quorvel::CaptureSize {
namespace {

std::int64_t evenSide(double side) {
  // Sides beyond the limit were scaled down already; the cap only keeps the conversion defined.
  const auto whole = static_cast<std::int64_t>(std::floor(std::min(side, 1e15)));
  return std::max<std::int64_t>(whole - whole % 2, 2);
}

}  // namespace

Pixels pixels(double widthPoints, double heightPoints, double scale, std::int64_t maximumLongSide) {
  const double factor = std::isfinite(scale) && scale > 0 ? scale : 1.0;
  double width = std::isfinite(widthPoints) && widthPoints > 0 ? widthPoints * factor : 0.0;
  double height = std::isfinite(heightPoints) && heightPoints > 0 ? heightPoints * factor : 0.0;
  const auto limit = static_cast<double>(maximumLongSide >= 3 ? maximumLongSide : 2);
  const double longSide = std::max(width, height);
  if (std::isinf(longSide)) {
    // A size whose product with the scale overflowed is as long as the limit allows.
    width = std::isinf(width) ? limit : 0.0;
    height = std::isinf(height) ? limit : 0.0;
  } else if (longSide > limit) {
    width *= limit / longSide;
    height *= limit / longSide;
  }
  return {evenSide(width), evenSide(height)};
}

}  // namespace quorvel::CaptureSize
