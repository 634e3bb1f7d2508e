#pragma once
// The picture of one captured screenshot: its pixels as the display server gave them and its pixel
// scale. Each format is encoded at most once, on first request, and kept for the picture's life; one
// lock is held across an encoding, so that the clipboard and the shot queue asking at once get the
// same bytes from one encoding.
#include <map>
#include <mutex>

#include "CaptureBar/Shots/ShotPicture.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

class LiveShotPicture final : public ShotPicture {
 public:
  // A scale that is not above 0 counts as 1.
  LiveShotPicture(PixelImage pixels, bool hasAlpha, double pixelScale);

  std::int64_t pixelWidth() const override { return pixels_.width; }
  std::int64_t pixelHeight() const override { return pixels_.height; }
  Expected<std::vector<std::uint8_t>, ScreenshotError> encoded(ScreenshotFormat format) const override;

  // Straight BGRA; the fourth byte is alpha only when hasAlpha says so.
  const PixelImage& pixels() const { return pixels_; }
  bool hasAlpha() const { return hasAlpha_; }
  double pixelScale() const { return pixelScale_; }
  // 72 per point.
  double dotsPerInch() const { return 72 * pixelScale_; }

 private:
  const PixelImage pixels_;
  const bool hasAlpha_;
  const double pixelScale_;
  mutable std::mutex encodingsLock_;
  mutable std::map<ScreenshotFormat, std::vector<std::uint8_t>> encodings_;
};

}  // namespace quorvel
