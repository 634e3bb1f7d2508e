/*
 * Converts between timescaled capture times, seconds and whole nanoseconds; a valid time already
 * counted in nanoseconds passes through unchanged, so the round trip through
 * `captureTimeOfNanoseconds` is exact.
 */
#include "VideoCapture/HostNanoseconds.h"

#include <cmath>
#include <limits>

extern "C" {
#include <libavutil/mathematics.h>
}

#include "QuorvelCore/Concurrency/Clocks.h"

namespace quorvel {

std::optional<std::int64_t> hostNanoseconds(CaptureTime time) {
  if (!time.isValid()) return std::nullopt;
  if (time.timescale == nanosecondsPerSecond) return time.value;
  // FFmpeg's rescaling answers the smallest value when the result does not fit.
  const std::int64_t rescaled = av_rescale_rnd(time.value, nanosecondsPerSecond, time.timescale, AV_ROUND_NEAR_INF);
  if (rescaled == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
  return rescaled;
}

std::int64_t hostNanosecondsNow() { return HostClock::now().time_since_epoch().count(); }

CaptureTime captureTimeOfNanoseconds(std::int64_t nanoseconds) {
  return {nanoseconds, static_cast<std::int32_t>(nanosecondsPerSecond)};
}

std::int64_t nanosecondsOfSeconds(double seconds) {
  return static_cast<std::int64_t>(std::llround(seconds * static_cast<double>(nanosecondsPerSecond)));
}

// The count converts to double exactly up to 2^53, about 104 days; larger ones can lose their last
// nanoseconds.
double secondsOfNanoseconds(std::int64_t nanoseconds) {
  return static_cast<double>(nanoseconds) / static_cast<double>(nanosecondsPerSecond);
}

}  // namespace quorvel
