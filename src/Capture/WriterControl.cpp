/*
 * Carries the stop request to the writer and the writer's latest figures back, with each access
 * under one mutex. The semaphore only cuts waits short; the flag is what isStopRequested()
 * reports.
 */
#include "Capture/WriterControl.h"

namespace quorvel {

void WriterControl::requestStop() {
  bool wasRequested = false;
  {
    const std::lock_guard lock(mutex_);
    wasRequested = stopRequested_;
    stopRequested_ = true;
  }
  // Only the first request releases, since a binary semaphore must not be raised above 1. The flag
  // is set before, so a woken writer already sees it.
  if (!wasRequested) wake_.release();
}

bool WriterControl::isStopRequested() const {
  const std::lock_guard lock(mutex_);
  return stopRequested_;
}

bool WriterControl::waitForStop(std::chrono::nanoseconds timeout) {
  if (!wake_.try_acquire_for(timeout)) return false;
  // Put the signal back: the semaphore stays a latch for every later wait.
  wake_.release();
  return true;
}

void WriterControl::publish(const CaptureWriter::Snapshot& snapshot) {
  const std::lock_guard lock(mutex_);
  snapshot_ = snapshot;
}

void WriterControl::publishSilence(bool silentWhileSourceRunning) {
  const std::lock_guard lock(mutex_);
  silentWhileSourceRunning_ = silentWhileSourceRunning;
}

void WriterControl::publishMarks(const TimelineDecimator& decimator) {
  const auto& kept = decimator.kept();
  const std::lock_guard lock(mutex_);
  // Compares sizes only, which works because the decimator's kept list just grows at its end. Pass
  // the same decimator each time: with 3 marks here and 5 kept, the marks at index 3 and 4 are
  // appended, while a shorter list would put the start iterator past its end.
  if (kept.size() == timelineMarks_.size() && decimator.maxHostTimeStepError() == maxHostTimeStepError_) return;
  timelineMarks_.insert(timelineMarks_.end(), kept.begin() + static_cast<std::ptrdiff_t>(timelineMarks_.size()),
                        kept.end());
  maxHostTimeStepError_ = decimator.maxHostTimeStepError();
}

CaptureWriter::Snapshot WriterControl::snapshot() const {
  const std::lock_guard lock(mutex_);
  return snapshot_;
}

bool WriterControl::silentWhileSourceRunning() const {
  const std::lock_guard lock(mutex_);
  return silentWhileSourceRunning_;
}

std::vector<TimelineMark> WriterControl::timelineMarks() const {
  const std::lock_guard lock(mutex_);
  return timelineMarks_;
}

std::optional<double> WriterControl::maxHostTimeStepError() const {
  const std::lock_guard lock(mutex_);
  return maxHostTimeStepError_;
}

}  // namespace quorvel
