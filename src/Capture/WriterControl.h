#pragma once
// What the session and the writer thread share while a capture runs: the stop request with its wake
// signal, and the figures and kept marks the writer publishes for statistics. One lock, held only to
// copy; nobody is woken while it is held.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <semaphore>
#include <vector>

#include "Capture/CaptureWriter.h"
#include "MediaModel/TimelineMark.h"

namespace quorvel {

class WriterControl {
 public:
  // Sets the request once and wakes the writer.
  void requestStop();
  bool isStopRequested() const;
  // Waits for a stop request at most `timeout`; true when one came. Once it has come every later wait
  // returns at once.
  bool waitForStop(std::chrono::nanoseconds timeout);

  void publish(const CaptureWriter::Snapshot& snapshot);
  void publishSilence(bool silentWhileSourceRunning);
  // Appends the decimator's kept marks the control does not have yet, when anything changed.
  void publishMarks(const TimelineDecimator& decimator);

  CaptureWriter::Snapshot snapshot() const;
  bool silentWhileSourceRunning() const;
  std::vector<TimelineMark> timelineMarks() const;
  std::optional<double> maxHostTimeStepError() const;

 private:
  mutable std::mutex mutex_;
  bool stopRequested_ = false;
  CaptureWriter::Snapshot snapshot_;
  bool silentWhileSourceRunning_ = false;
  std::vector<TimelineMark> timelineMarks_;
  std::optional<double> maxHostTimeStepError_;
  std::binary_semaphore wake_{0};
};

}  // namespace quorvel
