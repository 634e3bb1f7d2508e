/*
 * Thins timeline marks by their distance from the last kept one and tracks the largest deviation
 * of the host clock along the way. Marks go through add() in order; finish() then closes the
 * timeline with the latest mark.
 */
#include "Capture/TimelineDecimator.h"

#include <algorithm>
#include <cmath>

namespace quorvel {
namespace {

double usableInterval(double interval) { return std::isfinite(interval) && interval > 1 ? interval : 1.0; }

// Both clocks came from the device's stamp.
constexpr std::uint32_t cleanTimes = TimelineMark::Flag::hostTimeValid | TimelineMark::Flag::sampleTimeValid;

}  // namespace

TimelineDecimator::TimelineDecimator(double interval, double nominalTicksPerFrame)
    : interval_(usableInterval(interval)),
      nominalTicksPerFrame_(std::isfinite(nominalTicksPerFrame) && nominalTicksPerFrame > 0 ? nominalTicksPerFrame
                                                                                            : 0.0) {}

// At 48000 frames and 24000000 ticks per second the step is 500 ticks per frame, and one second
// gives an interval of 48000 frames. An unusable step is passed on as 0, which disables the error
// measure but not the thinning.
TimelineDecimator TimelineDecimator::forClock(double sampleRate, double hostTicksPerSecond, double intervalSeconds) {
  const double step = hostTicksPerSecond / sampleRate;
  const bool stepUsable = sampleRate > 0 && hostTicksPerSecond > 0 && std::isfinite(step) && step > 0;
  return TimelineDecimator(sampleRate * intervalSeconds, stepUsable ? step : 0.0);
}

bool TimelineDecimator::keeps(const TimelineMark& mark, const TimelineMark* previous, double interval) {
  // Written so that a difference that is not a number keeps nothing.
  return previous == nullptr || (mark.flags & alwaysKept) != 0 || interval <= mark.sampleTime - previous->sampleTime;
}

bool TimelineDecimator::add(const TimelineMark& mark) {
  ++observedCount_;
  // The newer mark is tested with one more flag bit than the earlier one, so a mark carrying that
  // bit ends no measured step but can still begin one.
  if (latest_ && nominalTicksPerFrame_ > 0 && (latest_->flags & 0x7) == cleanTimes &&
      (mark.flags & 0xf) == cleanTimes) {
    // The host clock may wrap between two marks: the difference is taken modulo 2^64, as a signed step.
    const auto ticks = static_cast<double>(static_cast<std::int64_t>(mark.hostTime - latest_->hostTime));
    // With 500 ticks per frame, 512 frames should take 256000 ticks; a measured 256100 gives an
    // error of 100.
    const double error = std::abs(ticks - nominalTicksPerFrame_ * (mark.sampleTime - latest_->sampleTime));
    maxHostTimeStepError_ = std::max(maxHostTimeStepError_.value_or(0.0), error);
  }
  latest_ = mark;
  // Distance counts from the last kept mark, not the last seen. With interval 1000, marks at 0,
  // 512, 1024, 1536 and 2048 keep 0, 1024 and 2048.
  latestIsKept_ = keeps(mark, kept_.empty() ? nullptr : &kept_.back(), interval_);
  if (!latestIsKept_) return false;
  kept_.push_back(mark);
  return true;
}

void TimelineDecimator::finish() {
  if (!latest_ || latestIsKept_) return;
  kept_.push_back(*latest_);
  latestIsKept_ = true;
}

std::vector<TimelineMark> TimelineDecimator::decimate(const std::vector<TimelineMark>& marks, double interval) {
  const double used = usableInterval(interval);
  std::vector<TimelineMark> result;
  bool lastKept = false;
  for (const TimelineMark& mark : marks) {
    lastKept = keeps(mark, result.empty() ? nullptr : &result.back(), used);
    if (lastKept) result.push_back(mark);
  }
  // Same effect as finish(): the last mark closes the list unless the loop already kept it.
  if (!lastKept && !marks.empty()) result.push_back(marks.back());
  return result;
}

}  // namespace quorvel
