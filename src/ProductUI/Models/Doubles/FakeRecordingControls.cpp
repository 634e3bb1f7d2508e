/*
 * Imitates a recording feature as a small state machine. The awaited operations go through
 * `operation`, which logs the call and may park it, and only then look at the state and move it;
 * `cancel`, `dismiss` and `dismissRecovery` act at once. Changes pass through `setState` and
 * `setRecoveryMessage`, which tell the observers.
 */
#include "ProductUI/Models/Doubles/FakeRecordingControls.h"

namespace quorvel {
namespace {

RecordingRequest sampleRecordingRequest(bool microphone) {
  return {RecordingRequest::Target::display(1), RecordingRequest::SystemSound::all, microphone};
}

}  // namespace

const RecordingState& FakeRecordingControls::state() const {
  // Counts reads from outside; the methods here use `state_` directly and leave the count alone.
  ++stateReads_;
  return state_;
}

Task<void> FakeRecordingControls::operation(Call call) {
  calls_.push_back(call);
  if (holdsOperations) {
    // The continuation is kept until `release` resumes it, and the operation's effect on the state
    // comes after that.
    co_await withContinuation([this](Continuation<> proceed) { held_.emplace(std::move(proceed)); });
  }
}

Task<void> FakeRecordingControls::pause() {
  co_await operation(Call::pause);
  // Checked after the wait, so a state set while the call was held decides; a pause outside a
  // recording is logged and changes nothing.
  if (state_.kind == RecordingState::Kind::recording) setState(RecordingState::paused(*state_.progress));
}

Task<void> FakeRecordingControls::resume() {
  co_await operation(Call::resume);
  if (state_.kind == RecordingState::Kind::paused) setState(RecordingState::recording(*state_.progress));
}

Task<void> FakeRecordingControls::stop() {
  co_await operation(Call::stop);
  // A capture under way has progress to carry into finishing; one that is still starting has none
  // and goes straight back to idle.
  if (state_.isCapturing()) {
    setState(RecordingState::finishing(*state_.progress));
  } else if (state_.kind == RecordingState::Kind::starting) {
    setState(RecordingState::idle());
  }
}

Task<void> FakeRecordingControls::acknowledgeConsentReminder() {
  co_await operation(Call::acknowledgeConsentReminder);
  startRecording();
}

Task<void> FakeRecordingControls::allowMicrophone() {
  co_await operation(Call::allowMicrophone);
  startRecording();
}

// Changes no state: a test sets what the check found through `setState`.
Task<void> FakeRecordingControls::checkMicrophoneAgain() { co_await operation(Call::checkMicrophoneAgain); }

Task<void> FakeRecordingControls::recordWithoutMicrophone() {
  co_await operation(Call::recordWithoutMicrophone);
  startRecording();
}

void FakeRecordingControls::cancel() {
  calls_.push_back(Call::cancel);
  if (state_.isAsking()) setState(RecordingState::idle());
}

void FakeRecordingControls::dismiss() {
  calls_.push_back(Call::dismiss);
  // Leaves a question standing, which is for `cancel` to end, and does not interrupt a busy state.
  if (!state_.isAsking() && !state_.isBusy()) setState(RecordingState::idle());
}

void FakeRecordingControls::dismissRecovery() {
  calls_.push_back(Call::dismissRecovery);
  setRecoveryMessage(std::nullopt);
}

void FakeRecordingControls::startRecording() {
  // Does nothing unless a question with a request is open, so a late answer after `cancel` starts
  // no recording.
  if (state_.isAsking() && state_.request) setState(RecordingState::starting(state_.request->mode()));
}

void FakeRecordingControls::setState(RecordingState state) {
  // An equal state is dropped, so observers hear of real changes only.
  if (state == state_) return;
  state_ = std::move(state);
  observers_.notify();
}

void FakeRecordingControls::setRecoveryMessage(std::optional<RecordingMessage> message) {
  if (message == recovery_) return;
  recovery_ = std::move(message);
  observers_.notify();
}

// Needs an operation on hold, see `isHolding`. The slot is emptied before resuming, so the resumed
// code finds it free to hold the next operation.
void FakeRecordingControls::release() { std::exchange(held_, std::nullopt)->resume(); }

RecordingProgress FakeRecordingControls::progress(double elapsedSeconds, bool microphone) {
  RecordingProgress progress;
  progress.mode = RecordingMode::screen;
  progress.elapsedSeconds = elapsedSeconds;
  // Without a microphone the field keeps its default instead of the elapsed time.
  if (microphone) progress.microphoneSeconds = elapsedSeconds;
  return progress;
}

RecordingState FakeRecordingControls::recording(double elapsedSeconds) {
  return RecordingState::recording(progress(elapsedSeconds, true));
}

RecordingState FakeRecordingControls::recordingWithSilentMicrophone(double elapsedSeconds) {
  RecordingProgress silent = progress(elapsedSeconds, true);
  // Time goes on while the microphone adds nothing: 65 seconds elapsed, 0 from the microphone.
  silent.microphoneSeconds = 0;
  silent.microphoneIsSilent = true;
  return RecordingState::recording(silent);
}

RecordingState FakeRecordingControls::paused(double elapsedSeconds) {
  return RecordingState::paused(progress(elapsedSeconds, true));
}

RecordingState FakeRecordingControls::finishing(double elapsedSeconds) {
  return RecordingState::finishing(progress(elapsedSeconds, true));
}

RecordingState FakeRecordingControls::consentReminder() {
  return RecordingState::consentReminder(sampleRecordingRequest(false));
}

RecordingState FakeRecordingControls::microphoneQuestion() {
  return RecordingState::microphoneExplainer(sampleRecordingRequest(true), MicrophoneAccessState::notAsked);
}

}  // namespace quorvel
