#pragma once
// What the series presentation (status item, notice panel, control popover and the capture menu)
// reads and drives of the series feature. Used on the main executor.
#include "CaptureBar/Series/SeriesState.h"
#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class SeriesControlling {
 public:
  virtual ~SeriesControlling() = default;

  virtual const SeriesState& state() const = 0;
  // Told after `state` took a value different from before.
  virtual Observers::Token observe(Observers::Callback callback) = 0;
  // Ends a running series.
  virtual void stop() = 0;
  // Leaves a shown ending or recovery count.
  virtual void dismiss() = 0;
  // The person read the one-time reminder: the waiting series starts.
  virtual Task<void> acknowledgeReminder() = 0;
  // The person declined the reminder: the waiting series is dropped.
  virtual void cancelReminder() = 0;
};

}  // namespace quorvel
