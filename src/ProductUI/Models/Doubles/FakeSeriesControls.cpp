/*
 * Counts each call before moving the state, and every move goes through setState, which alone
 * tells the observers.
 */
#include "ProductUI/Models/Doubles/FakeSeriesControls.h"

#include <utility>

namespace quorvel {

void FakeSeriesControls::stop() {
  ++stops_;
  if (const auto progress = state_.progress()) setState({SeriesState::Finishing{*progress}});
}

void FakeSeriesControls::dismiss() {
  ++dismissals_;
  setState({});
}

Task<void> FakeSeriesControls::acknowledgeReminder() {
  ++acknowledgements_;
  if (holdsAcknowledgement) {
    co_await withContinuation([this](Continuation<> proceed) { heldAcknowledgement_.emplace(std::move(proceed)); });
  }
  setState({SeriesState::Starting{}});
}

void FakeSeriesControls::cancelReminder() {
  ++cancellations_;
  setState({});
}

void FakeSeriesControls::setState(SeriesState state) {
  // A repeated dismiss is counted but notifies nobody.
  if (state == state_) return;
  state_ = std::move(state);
  observers_.notify();
}

// Needs a held acknowledgement. The slot is emptied before resuming, so the resumed coroutine no
// longer counts as held.
void FakeSeriesControls::releaseAcknowledgement() { std::exchange(heldAcknowledgement_, std::nullopt)->resume(); }

}  // namespace quorvel
