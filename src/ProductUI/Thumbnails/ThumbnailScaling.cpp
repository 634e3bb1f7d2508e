/*
 * Wraps decoded pixels as an image and shrinks pictures to a longest side, on request into memory
 * of their own.
 */
#include "ProductUI/Thumbnails/ThumbnailScaling.h"

#include <algorithm>
#include <cmath>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

QImage pixelView(const PixelImage& pixels, bool hasAlpha) {
  // The row stride is passed on, so rows with padding still line up.
  return QImage(pixels.bgra.bytes().data(), static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                static_cast<qsizetype>(pixels.bytesPerRow), hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QImage downscaledPicture(const QImage& picture, int maxPixelSize) {
  const int longer = std::max(picture.width(), picture.height());
  if (picture.isNull() || maxPixelSize < 1 || longer <= maxPixelSize) return picture;
  // 4000 by 3000 at 512 gives 0.128 and 512 by 384; 1000 by 1 at 100 would round to a height of 0
  // and stays at 1.
  const double scale = double(maxPixelSize) / longer;
  const int width = std::max(1, static_cast<int>(std::round(scale * picture.width())));
  const int height = std::max(1, static_cast<int>(std::round(scale * picture.height())));
  return picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage ownThumbnail(const QImage& picture, int maxPixelSize) {
  QImage scaled = downscaledPicture(picture, maxPixelSize);
  // Equal addresses mean nothing was scaled and the bytes are still shared; copy() makes them
  // separate.
  if (scaled.constBits() == picture.constBits()) scaled = picture.copy();
  return scaled;
}

}  // namespace quorvel
