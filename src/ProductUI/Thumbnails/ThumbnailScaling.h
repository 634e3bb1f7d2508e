#pragma once
// Decoded pictures made into thumbnails: the library's, the shot preview's and its annotated
// pictures. Slow for large pictures: never on the main thread.
#include <QImage>

namespace quorvel {

struct PixelImage;

// The decoded pixels seen as an image without copying: only for as long as `pixels` lives. BGRA
// bytes read as 32-bit words on a little-endian machine are Qt's RGB32, or ARGB32 with straight
// alpha where there is any.
QImage pixelView(const PixelImage& pixels, bool hasAlpha);

// The picture itself when it is small enough or the limit is below 1; otherwise scaled smoothly by
// limit / longer side, each side rounded (halves away from zero) and at least 1.
QImage downscaledPicture(const QImage& picture, int maxPixelSize);

// downscaledPicture in memory of its own, never the bytes `picture` views.
QImage ownThumbnail(const QImage& picture, int maxPixelSize);

}  // namespace quorvel
