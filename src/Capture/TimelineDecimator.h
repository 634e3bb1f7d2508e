#pragma once
// Thins the one-mark-per-cycle stream of the real-time input to about one mark per interval of sample
// frames, keeping every mark where the host-time to file-position mapping may change, and measures how
// far the host clock's steps stray from the nominal ticks per frame. A plain value.
#include <cstdint>
#include <optional>
#include <vector>

#include "MediaModel/TimelineMark.h"

namespace quorvel {

class TimelineDecimator {
 public:
  // Marks with a fallback host time, or after a discontinuity or a drop, are always kept.
  static constexpr std::uint32_t alwaysKept =
      TimelineMark::Flag::hostTimeFallback | TimelineMark::Flag::afterDiscontinuity | TimelineMark::Flag::afterDrop;

  // An interval that is not above 1 or not finite becomes 1; a step that is not above 0 or not finite
  // turns the step-error measure off.
  TimelineDecimator(double interval, double nominalTicksPerFrame);
  static TimelineDecimator forClock(double sampleRate, double hostTicksPerSecond, double intervalSeconds = 1.0);

  // Whether the mark was kept.
  bool add(const TimelineMark& mark);
  // Keeps the latest mark when the interval rule had passed it over, so the timeline ends at the end.
  void finish();

  static bool keeps(const TimelineMark& mark, const TimelineMark* previous, double interval);
  static std::vector<TimelineMark> decimate(const std::vector<TimelineMark>& marks, double interval);

  double interval() const { return interval_; }
  double nominalTicksPerFrame() const { return nominalTicksPerFrame_; }
  const std::vector<TimelineMark>& kept() const { return kept_; }
  std::int64_t observedCount() const { return observedCount_; }
  std::optional<double> maxHostTimeStepError() const { return maxHostTimeStepError_; }

 private:
  double interval_;
  double nominalTicksPerFrame_;
  std::vector<TimelineMark> kept_;
  std::int64_t observedCount_ = 0;
  std::optional<double> maxHostTimeStepError_;
  std::optional<TimelineMark> latest_;
  bool latestIsKept_ = false;
};

}  // namespace quorvel
