#pragma once
// A recording feature in memory for the recording presentation's tests and samples: appends one call
// for every operation, counts the reads of `state`, and moves its own state as the recording model
// would (pause, resume and stop between recording, paused and finishing; the answers to the questions
// start the recording; cancel and dismiss go back to idle where the model would; dismissRecovery forgets
// the recovered recordings). While `holdsOperations` is set, the awaited operations wait, after their
// call is counted, until the test lets them go. Main executor only.
#include <optional>
#include <utility>
#include <vector>

#include "QuorvelCore/Concurrency/Continuation.h"
#include "Recording/RecordingControlling.h"

namespace quorvel {

class FakeRecordingControls final : public RecordingControlling {
 public:
  enum class Call {
    pause,
    resume,
    stop,
    acknowledgeConsentReminder,
    allowMicrophone,
    checkMicrophoneAgain,
    recordWithoutMicrophone,
    cancel,
    dismiss,
    dismissRecovery,
  };

  explicit FakeRecordingControls(RecordingState state = {}, std::optional<RecordingMessage> recovery = std::nullopt)
      : state_(std::move(state)), recovery_(std::move(recovery)) {}

  const RecordingState& state() const override;
  std::optional<RecordingMessage> recoveryMessage() const override { return recovery_; }
  Observers::Token observe(Observers::Callback callback) override { return observers_.add(std::move(callback)); }

  Task<void> pause() override;
  Task<void> resume() override;
  Task<void> stop() override;
  Task<void> acknowledgeConsentReminder() override;
  Task<void> allowMicrophone() override;
  Task<void> checkMicrophoneAgain() override;
  Task<void> recordWithoutMicrophone() override;
  void cancel() override;
  void dismiss() override;
  void dismissRecovery() override;

  // Each tells the observers when the value differs from the present one.
  void setState(RecordingState state);
  void setRecoveryMessage(std::optional<RecordingMessage> message);

  const std::vector<Call>& calls() const { return calls_; }
  int stateReadCount() const { return stateReads_; }

  bool holdsOperations = false;
  bool isHolding() const { return held_.has_value(); }
  void release();

  // Sample states.
  static RecordingProgress progress(double elapsedSeconds, bool microphone = false);
  static RecordingState recording(double elapsedSeconds = 65);
  static RecordingState recordingWithSilentMicrophone(double elapsedSeconds = 65);
  static RecordingState paused(double elapsedSeconds = 65);
  static RecordingState finishing(double elapsedSeconds = 65);
  static RecordingState consentReminder();
  static RecordingState microphoneQuestion();

 private:
  Task<void> operation(Call call);
  void startRecording();

  RecordingState state_;
  std::optional<RecordingMessage> recovery_;
  Observers observers_;
  std::vector<Call> calls_;
  mutable int stateReads_ = 0;
  std::optional<Continuation<>> held_;
};

}  // namespace quorvel
