#pragma once
// Notices when the device's sample time does not continue where the previous cycle ended, and keeps
// count of such gaps. Lives with the real-time input and is touched by its thread alone.
#include <cstdint>
#include <optional>

namespace quorvel {

class SampleTimeContinuity {
 public:
  // The gap in frames, rounded: positive when frames are missing, negative when the block overlaps
  // frames already seen, 0 when the time continues within `tolerance`. A time that is not finite
  // forgets the expectation, so the next observation starts afresh.
  std::int64_t observe(double sampleTime, std::int64_t frameCount, double tolerance) noexcept;
  // The same on a clock of whole ticks, with no tolerance.
  std::int64_t observe(std::uint64_t ticks, std::int64_t frameCount) noexcept;
  void reset() noexcept { *this = SampleTimeContinuity(); }

  std::optional<double> nextExpectedSampleTime() const noexcept { return nextExpectedSampleTime_; }
  std::optional<std::uint64_t> nextExpectedTicks() const noexcept;
  std::int64_t discontinuityCount() const noexcept { return discontinuityCount_; }
  std::int64_t totalGapFrames() const noexcept { return totalGapFrames_; }
  std::int64_t netGapFrames() const noexcept { return netGapFrames_; }
  // Backward jumps that took back at most what the cycle before had jumped forward: a block that
  // came late rather than a lost stretch.
  std::int64_t lateDeliveredPairs() const noexcept { return lateDeliveredPairs_; }

 private:
  std::optional<double> nextExpectedSampleTime_;
  std::int64_t discontinuityCount_ = 0;
  std::int64_t totalGapFrames_ = 0;
  std::int64_t netGapFrames_ = 0;
  std::int64_t lateDeliveredPairs_ = 0;
  std::int64_t lastGap_ = 0;
};

}  // namespace quorvel
