#pragma once
// One frame of a series: the pixels as the screen gave them, signed where they lie and copied only
// when the frame is encoded.
#include <chrono>

#include "CaptureBar/Series/SeriesFrame.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

class LiveSeriesFrame final : public SeriesFrame {
 public:
  LiveSeriesFrame(PixelImage pixels, double pixelScale, std::chrono::system_clock::time_point capturedAt)
      : pixels_(std::move(pixels)), pixelScale_(pixelScale), capturedAt_(capturedAt) {}

  std::int64_t pixelWidth() const override { return pixels_.width; }
  std::int64_t pixelHeight() const override { return pixels_.height; }
  std::chrono::system_clock::time_point capturedAt() const override { return capturedAt_; }
  std::optional<FrameSignature> signature() const override;
  // At 72 dots per inch times the pixel scale.
  Expected<std::vector<std::uint8_t>, ScreenshotError> encoded(ScreenshotFormat format) const override;

 private:
  const PixelImage pixels_;
  const double pixelScale_;
  const std::chrono::system_clock::time_point capturedAt_;
};

}  // namespace quorvel
