#pragma once
// A series feature in memory for the series presentation's tests and samples: counts every call and
// moves its own state as the series would (stop: running or finishing becomes finishing with the same
// progress; dismiss and cancelReminder: idle; acknowledgeReminder: starting). While
// `holdsAcknowledgement` is set, acknowledgeReminder waits until the test lets it go. Main executor
// only.
#include <optional>
#include <utility>

#include "CaptureBar/Series/SeriesControlling.h"
#include "QuorvelCore/Concurrency/Continuation.h"

namespace quorvel {

class FakeSeriesControls final : public SeriesControlling {
 public:
  explicit FakeSeriesControls(SeriesState state = {}) : state_(std::move(state)) {}

  const SeriesState& state() const override { return state_; }
  Observers::Token observe(Observers::Callback callback) override { return observers_.add(std::move(callback)); }
  void stop() override;
  void dismiss() override;
  Task<void> acknowledgeReminder() override;
  void cancelReminder() override;

  // Tells the observers when the state differs from the present one.
  void setState(SeriesState state);

  int stops() const { return stops_; }
  int dismissals() const { return dismissals_; }
  // Counted when called, before a held acknowledgement is let go.
  int acknowledgements() const { return acknowledgements_; }
  int cancellations() const { return cancellations_; }

  bool holdsAcknowledgement = false;
  bool isHoldingAcknowledgement() const { return heldAcknowledgement_.has_value(); }
  void releaseAcknowledgement();

 private:
  SeriesState state_;
  Observers observers_;
  int stops_ = 0;
  int dismissals_ = 0;
  int acknowledgements_ = 0;
  int cancellations_ = 0;
  std::optional<Continuation<>> heldAcknowledgement_;
};

}  // namespace quorvel
