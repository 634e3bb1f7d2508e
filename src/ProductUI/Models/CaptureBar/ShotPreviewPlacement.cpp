#include "ProductUI/Models/CaptureBar/ShotPreviewPlacement.h"

#include <algorithm>
#include <cmath>

namespace quorvel::ShotPreviewPlacement {

std::optional<ScreenRect> fresh(const ScreenRect& usable, double width, double height) {
  if (usable.isEmpty()) return std::nullopt;
  double x = usable.maxX() - margin - width;
  if (x <= usable.minX()) x = usable.minX();
  // Top against the usable top, unless the preview is taller than the area: then its bottom meets the
  // usable bottom and its top sticks out.
  double top = usable.minY();
  if (top + height >= usable.maxY()) top = usable.maxY() - height;
  const double y = std::max(top, usable.maxY() - margin - height);
  return ScreenRect{std::round(x), std::round(y), width, height};
}

ScreenRect keepingCorner(const ScreenRect& shown, double width, double height) {
  return {shown.maxX() - width, shown.maxY() - height, width, height};
}

}  // namespace quorvel::ShotPreviewPlacement
