/*
 * Encodes a screenshot on request and keeps the bytes by format, so that a repeated request
 * returns a copy of the stored bytes.
 */
#include "ProductServices/Shots/LiveShotPicture.h"

#include "PictureFiles/PictureEncoders.h"

namespace quorvel {

// The comparison is false for NaN too, so that also becomes 1; a scale of 2 gives 144 dots per
// inch.
LiveShotPicture::LiveShotPicture(PixelImage pixels, bool hasAlpha, double pixelScale)
    : pixels_(std::move(pixels)), hasAlpha_(hasAlpha), pixelScale_(pixelScale > 0 ? pixelScale : 1) {}

Expected<std::vector<std::uint8_t>, ScreenshotError> LiveShotPicture::encoded(ScreenshotFormat format) const {
  const std::lock_guard lock(encodingsLock_);
  if (const auto found = encodings_.find(format); found != encodings_.end()) return found->second;
  const PictureEncoders::Picture picture{pixels_, hasAlpha_, dotsPerInch()};
  std::optional<std::vector<std::uint8_t>> bytes;
  switch (format) {
    case ScreenshotFormat::png:
      bytes = PictureEncoders::encodePng(picture);
      break;
    case ScreenshotFormat::jpeg:
      bytes = PictureEncoders::encodeJpeg(picture);
      break;
    case ScreenshotFormat::heic:
      bytes = PictureEncoders::encodeHeic(picture);
      break;
  }
  // A failure is not stored, so the next request for this format tries again.
  if (!bytes) return unexpected(ScreenshotError::encodingFailed(format));
  return encodings_.emplace(format, std::move(*bytes)).first->second;
}

}  // namespace quorvel
