#pragma once
// A series frame in memory. Its signature is that of a uniform grey picture of a chosen mean
// brightness, so that a test steers which frames count as changed; its encoding gives fixed bytes, can
// fail, and can block its thread until the test lets it go. Every field may be changed before the
// frame is sent.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <semaphore>
#include <vector>

#include "CaptureBar/Series/SeriesFrame.h"

namespace quorvel {

class FakeSeriesFrame final : public SeriesFrame {
 public:
  using Semaphore = std::counting_semaphore<>;

  // The signature is signature(mean) when a mean is given, none otherwise.
  FakeSeriesFrame(std::optional<double> mean, std::chrono::system_clock::time_point capturedAt,
                  std::vector<std::uint8_t> data, std::int64_t pixelWidth, std::int64_t pixelHeight, bool encodingFails,
                  std::shared_ptr<Semaphore> entered, std::shared_ptr<Semaphore> hold);

  // The signature of a 16 × 16 picture whose one block has this mean brightness to the nearest 1/256
  // (limited to 0...255), so that two such frames differ by the difference of their means. None for a
  // mean that is not finite or too large to scale.
  static std::optional<FrameSignature> signature(double mean);

  std::int64_t pixelWidth() const override { return pixelWidthValue; }
  std::int64_t pixelHeight() const override { return pixelHeightValue; }
  std::chrono::system_clock::time_point capturedAt() const override { return capturedAtValue; }
  std::optional<FrameSignature> signature() const override { return signatureValue; }
  // Releases `entered` when set, then waits for `hold` when set, then fails with encodingFailed(format)
  // when `encodingFails`, or gives `data` whatever the format.
  Expected<std::vector<std::uint8_t>, ScreenshotError> encoded(ScreenshotFormat format) const override;

  std::int64_t pixelWidthValue;
  std::int64_t pixelHeightValue;
  std::chrono::system_clock::time_point capturedAtValue;
  std::optional<FrameSignature> signatureValue;
  std::vector<std::uint8_t> data;
  bool encodingFails;
  std::shared_ptr<Semaphore> entered;
  std::shared_ptr<Semaphore> hold;
};

}  // namespace quorvel
