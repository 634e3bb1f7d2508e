/*
 * Makes a frame whose signature follows from a wanted mean grey and whose encoded bytes are simply
 * the ones it was given. The signature is computed once, at construction, from a generated grey
 * block and not from those bytes. Encoding passes two optional semaphores, through which a test
 * can see it begin and hold it there.
 */
#include "CaptureBar/Doubles/FakeSeriesFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel {

// Without a mean, or with one that signature() turns down, the frame has no signature.
FakeSeriesFrame::FakeSeriesFrame(std::optional<double> mean, std::chrono::system_clock::time_point capturedAt,
                                 std::vector<std::uint8_t> data, std::int64_t pixelWidth, std::int64_t pixelHeight,
                                 bool encodingFails, std::shared_ptr<Semaphore> entered,
                                 std::shared_ptr<Semaphore> hold)
    : pixelWidthValue(pixelWidth),
      pixelHeightValue(pixelHeight),
      capturedAtValue(capturedAt),
      signatureValue(mean ? signature(*mean) : std::nullopt),
      data(std::move(data)),
      encodingFails(encodingFails),
      entered(std::move(entered)),
      hold(std::move(hold)) {}

std::optional<FrameSignature> FakeSeriesFrame::signature(double mean) {
  constexpr std::int64_t side = FrameSignature::blockSize;
  constexpr std::int64_t levels = 256;
  const double scaled = mean * levels;
  // 2^63: the first value that no signed 64-bit integer holds.
  constexpr double int64Limit = 9223372036854775808.0;
  // NaN, infinity and values outside the 64-bit range have no valid result in llround, so they
  // give no signature.
  if (!std::isfinite(scaled) || std::abs(scaled) >= int64Limit) return std::nullopt;
  const std::int64_t total = std::llround(scaled);

  // Spreads the fraction over the first pixels, so that the block's mean is total / 256.
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(side * side * 4));
  for (std::int64_t k = 0; k < side * side; ++k) {
    // A mean of 100.25 gives a total of 25664, which is 100 * 256 + 64, so the first 64 pixels get
    // 101 and the rest 100. The clamp keeps a mean outside 0 to 255 within a byte: 300 becomes
    // 255.
    const std::int64_t grey = std::clamp<std::int64_t>(total / levels + (k < total % levels ? 1 : 0), 0, 255);
    const auto offset = static_cast<std::size_t>(k * 4);
    bgra[offset] = bgra[offset + 1] = bgra[offset + 2] = static_cast<std::uint8_t>(grey);
    bgra[offset + 3] = 255;
  }
  const PixelImage image{side, side, side * 4, PixelBytes(std::move(bgra))};
  return FrameSignature::make(image, side);
}

Expected<std::vector<std::uint8_t>, ScreenshotError> FakeSeriesFrame::encoded(ScreenshotFormat format) const {
  // Signalled before the wait, so a test that has acquired entered knows the encoding has begun
  // and can then release hold.
  if (entered) entered->release();
  if (hold) hold->acquire();
  if (encodingFails) return unexpected(ScreenshotError::encodingFailed(format));
  return data;
}

}  // namespace quorvel
