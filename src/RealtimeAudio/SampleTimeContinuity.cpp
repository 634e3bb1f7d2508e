/*
 * Measures each cycle's start against the end of the cycle before and turns the difference into a
 * rounded frame gap and running totals. The expectation and the last gap carry over between calls,
 * so cycles must be observed in order.
 */
#include "RealtimeAudio/SampleTimeContinuity.h"

#include <algorithm>
#include <cmath>

namespace quorvel {

std::int64_t SampleTimeContinuity::observe(double sampleTime, std::int64_t frameCount, double tolerance) noexcept {
  if (!std::isfinite(sampleTime)) {
    nextExpectedSampleTime_.reset();
    lastGap_ = 0;
    return 0;
  }
  const std::optional<double> expected = nextExpectedSampleTime_;
  // Built on the observed time, not the expected one, so a jump is reported once: 512 frames at
  // 1512 make 2024 the next expectation.
  nextExpectedSampleTime_ = sampleTime + static_cast<double>(std::max<std::int64_t>(frameCount, 0));
  // A NaN tolerance or expectation compares false, so it counts as continuing.
  if (!expected || !(std::abs(sampleTime - *expected) > tolerance)) {
    lastGap_ = 0;
    return 0;
  }
  constexpr double largestGap = 4503599627370496.0;  // 2^52
  const auto gap = static_cast<std::int64_t>(std::clamp(std::round(sampleTime - *expected), -largestGap, largestGap));
  ++discontinuityCount_;
  totalGapFrames_ += gap < 0 ? -gap : gap;
  netGapFrames_ += gap;
  // After a gap of 512, one of -512 counts as a pair, while -600 does not because it takes back
  // more.
  if (gap < 0 && lastGap_ >= -gap) ++lateDeliveredPairs_;
  lastGap_ = gap;
  return gap;
}

std::int64_t SampleTimeContinuity::observe(std::uint64_t ticks, std::int64_t frameCount) noexcept {
  return observe(static_cast<double>(ticks), frameCount, 0);
}

std::optional<std::uint64_t> SampleTimeContinuity::nextExpectedTicks() const noexcept {
  // The negated comparisons also turn away NaN. From 2^64 upwards the cast below would be
  // undefined.
  if (!nextExpectedSampleTime_ || !(*nextExpectedSampleTime_ >= 0) ||
      !(*nextExpectedSampleTime_ < 18446744073709551616.0)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(*nextExpectedSampleTime_);
}

}  // namespace quorvel
