#pragma once
// What the recording controls, notices and menu read and drive of the recording feature. Used on the
// main executor.
#include <optional>

#include "QuorvelCore/Concurrency/Observers.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "Recording/RecordingMessage.h"
#include "Recording/RecordingState.h"

namespace quorvel {

class RecordingControlling {
 public:
  virtual ~RecordingControlling() = default;

  virtual const RecordingState& state() const = 0;
  // Recordings recovered at launch and not yet dismissed.
  virtual std::optional<RecordingMessage> recoveryMessage() const = 0;
  // Told after `state` or the recovered recordings took a value different from before.
  virtual Observers::Token observe(Observers::Callback callback) = 0;

  virtual Task<void> pause() = 0;
  virtual Task<void> resume() = 0;
  virtual Task<void> stop() = 0;
  virtual Task<void> acknowledgeConsentReminder() = 0;
  virtual Task<void> allowMicrophone() = 0;
  virtual Task<void> checkMicrophoneAgain() = 0;
  virtual Task<void> recordWithoutMicrophone() = 0;
  virtual void cancel() = 0;
  virtual void dismiss() = 0;
  virtual void dismissRecovery() = 0;
};

}  // namespace quorvel
