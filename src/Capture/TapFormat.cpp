/*
 * Renders a tap format as one line of text, writing whole sample rates without a fraction.
 */
#include "Capture/TapFormat.h"

#include <cmath>

#include <fmt/format.h>

namespace quorvel {

std::string TapFormat::description() const {
  // The 1e15 bound keeps the cast to a 64-bit integer in range; infinite and NaN rates are printed
  // as floating point.
  const bool whole = std::isfinite(sampleRate) && sampleRate == std::trunc(sampleRate) && std::fabs(sampleRate) < 1e15;
  const std::string rate =
      whole ? fmt::format("{}", static_cast<std::int64_t>(sampleRate)) : fmt::format("{}", sampleRate);
  const std::string channels = channelCount == 1 ? "1 channel" : fmt::format("{} channels", channelCount);
  return fmt::format("{} Hz, {}, {}, {}", rate, channels, isFloat32 ? "float32" : "not float32",
                     isInterleaved ? "interleaved" : "non-interleaved");
}

}  // namespace quorvel
