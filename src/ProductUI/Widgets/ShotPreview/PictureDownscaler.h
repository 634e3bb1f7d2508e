#pragma once
// Scales a picture down so that its longer side is at most a number of pixels, smoothly: the shot
// preview's thumbnails and annotated pictures. Slow for large pictures: never on the main thread.
#include <QImage>

namespace quorvel {

// The picture itself when it is small enough or the limit is below 1; otherwise scaled by
// limit / longer side, each side rounded (halves away from zero) and at least 1.
QImage downscaledPicture(const QImage& picture, int maxPixelSize);

}  // namespace quorvel
