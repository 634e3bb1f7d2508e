#pragma once
// Encodes a finished picture as PNG, JPEG or HEIC file bytes, with the density of its scale so that it
// opens at its true size. Pixels are written as they are, never resampled; JPEG keeps no transparency
// and shows such pixels on white. Callable from any thread.
#include <optional>
#include <string>

#include "Markup/Pictures/MarkupPictureFormat.h"

class QImage;

namespace quorvel {

class MarkupPictureEncoder {
 public:
  // Of the lossy formats, 0 to 1.
  static constexpr double lossyQuality = 0.9;

  // `scale` pixels per point gives scale x 72 dots per inch; a scale that is not above 0 (or not
  // finite) gives 72. None for an empty picture, one beyond PictureLimits, or when the encoder fails.
  std::optional<std::string> data(const QImage& image, MarkupPictureFormat format, double scale) const;
};

}  // namespace quorvel
