#pragma once
// A captured picture in memory: every format gives the same bytes, one chosen format fails, and an
// encoding may be made to take a while. Records every encoding asked for, and how many ran on the
// process's main thread, so tests can see that encoding stays off it. Safe to use from any thread.
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "CaptureBar/Shots/ShotPicture.h"

namespace quorvel {

class FakeShotPicture final : public ShotPicture {
 public:
  FakeShotPicture(std::int64_t pixelWidth, std::int64_t pixelHeight, std::vector<std::uint8_t> data,
                  double encodingSeconds, std::optional<ScreenshotFormat> failingFormat);

  std::int64_t pixelWidth() const override { return pixelWidth_; }
  std::int64_t pixelHeight() const override { return pixelHeight_; }
  // Blocks the calling thread for `encodingSeconds` first, when that is above 0.
  Expected<std::vector<std::uint8_t>, ScreenshotError> encoded(ScreenshotFormat format) const override;

  // Every format asked for, failed ones included, in call order.
  std::vector<ScreenshotFormat> encodedFormats() const;
  int encodingsOnMainThread() const;

 private:
  const std::int64_t pixelWidth_;
  const std::int64_t pixelHeight_;
  const std::vector<std::uint8_t> data_;
  const double encodingSeconds_;
  const std::optional<ScreenshotFormat> failingFormat_;

  mutable std::mutex lock_;
  mutable std::vector<ScreenshotFormat> formats_;
  mutable int mainThreadEncodings_ = 0;
};

}  // namespace quorvel
