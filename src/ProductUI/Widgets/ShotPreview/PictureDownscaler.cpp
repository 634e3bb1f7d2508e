/*
 * Shrinks a picture to a longest side while keeping its proportions, up to rounding.
 */
#include "ProductUI/Widgets/ShotPreview/PictureDownscaler.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

QImage downscaledPicture(const QImage& picture, int maxPixelSize) {
  const int longer = std::max(picture.width(), picture.height());
  if (picture.isNull() || maxPixelSize < 1 || longer <= maxPixelSize) return picture;
  const double scale = double(maxPixelSize) / longer;
  // At a limit of 400, 3000 by 2000 becomes 400 by 267, and 4000 by 3 becomes 400 by 1, not 0.
  const int width = std::max(1, static_cast<int>(std::round(scale * picture.width())));
  const int height = std::max(1, static_cast<int>(std::round(scale * picture.height())));
  return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace quorvel
