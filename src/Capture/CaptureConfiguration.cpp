#include "Capture/CaptureConfiguration.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

std::int64_t CaptureConfiguration::ringFrameRequest(double sampleRate, std::int64_t largestBuffer) const {
  const double rate = std::isfinite(sampleRate) && sampleRate > 0 ? sampleRate : 0.0;
  const double seconds = std::isfinite(ringSeconds) ? std::max(ringSeconds, 0.0) : defaultRingSeconds;
  // Capped while still a double, so that a huge product never reaches the integer conversion.
  const double wanted = std::min(std::ceil(rate * seconds), static_cast<double>(maximumRingFrames));
  // Device buffers are 32-bit frame counts; the clamp keeps a caller's larger value from overflowing.
  const std::int64_t burst = 4 * std::clamp<std::int64_t>(largestBuffer, 0, maximumRingFrames);
  return std::clamp<std::int64_t>(std::max(burst, static_cast<std::int64_t>(wanted)), 4096, maximumRingFrames);
}

}  // namespace quorvel
