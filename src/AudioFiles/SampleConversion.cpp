#include "AudioFiles/SampleConversion.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

long scaled(float value, double scale, long largest) {
  if (!std::isfinite(value)) return 0;
  // Clamped before rounding, so that a huge sample cannot overflow lrint.
  const double clamped = std::clamp(static_cast<double>(value) * scale, -scale, scale);
  return std::min(std::lrint(clamped), largest);
}

}  // namespace

std::int16_t int16Sample(float value) { return static_cast<std::int16_t>(scaled(value, 32768.0, 32767)); }

std::int32_t int24Sample(float value) { return static_cast<std::int32_t>(scaled(value, 8388608.0, 8388607)); }

}  // namespace quorvel
