/*
 * Chooses at most one notice for a state and answers what that notice shows and does. from() fixes
 * the kind and, for ended and recovered, the message; heading(), tone() and symbolName() settle by
 * kind first and look into the message where the kind is not enough. actions() gives the buttons,
 * and perform() turns a pressed one into the matching controller call.
 */
#include "ProductUI/Models/Recording/RecordingNotice.h"

#include <utility>

namespace quorvel {

std::optional<RecordingNotice> RecordingNotice::from(const RecordingState& state,
                                                     const std::optional<RecordingMessage>& recoveryMessage) {
  if (state.kind == RecordingState::Kind::consentReminder) return consentReminder();
  if (state.kind == RecordingState::Kind::microphoneExplainer) {
    // Every access value other than notAsked is shown as a refusal here.
    return state.access == MicrophoneAccessState::notAsked ? microphoneExplanation() : microphoneRefused();
  }
  if (const auto message = state.message()) return ended(*message);
  if (recoveryMessage) return recovered(*recoveryMessage);
  return std::nullopt;
}

// The order carries meaning: defaultAction() takes the last entry, so Return continues after the
// consent reminder but records without a microphone after a refusal. The list must not be empty,
// because back() needs an entry.
std::vector<RecordingNotice::Action> RecordingNotice::actions() const {
  switch (kind) {
    case Kind::consentReminder:
      return {Action::cancel, Action::continueRecording};
    case Kind::microphoneExplanation:
      return {Action::cancel, Action::recordWithoutMicrophone, Action::allowMicrophone};
    case Kind::microphoneRefused:
      return {Action::cancel, Action::checkMicrophoneAgain, Action::recordWithoutMicrophone};
    case Kind::ended:
    case Kind::recovered:
      break;
  }
  return {Action::dismiss};
}

RecordingNotice::Heading RecordingNotice::heading() const {
  switch (kind) {
    case Kind::consentReminder:
      return Heading::beforeRecording;
    case Kind::microphoneExplanation:
      return Heading::microphone;
    case Kind::microphoneRefused:
      return Heading::microphoneOff;
    case Kind::recovered:
      // A count of 2 gives recoveredSeveral; a count of 1, or a message of another kind, gives
      // recovered.
      return message.kind == RecordingMessage::Kind::recovered && message.count >= 2 ? Heading::recoveredSeveral
                                                                                     : Heading::recovered;
    case Kind::ended:
      break;
  }
  // Only ended notices get this far, so the message decides between a recording that never began
  // and one that was cut off.
  switch (message.kind) {
    case RecordingMessage::Kind::refusedForFullDisk:
      return Heading::notStarted;
    case RecordingMessage::Kind::failed:
      switch (message.failure) {
        // Failures that end a recording already under way.
        case RecordingFailure::captureEnded:
        case RecordingFailure::fileNotWritten:
        case RecordingFailure::noPicture:
        case RecordingFailure::notPlaced:
          return Heading::stopped;
        // Every failure not listed above counts as one that kept the recording from starting. A
        // new failure that can end a running recording needs its own case above, or its heading
        // will say it never started.
        default:
          return Heading::notStarted;
      }
    default:
      return Heading::stopped;
  }
}

RecordingNotice::Tone RecordingNotice::tone() const {
  switch (kind) {
    case Kind::consentReminder:
    case Kind::microphoneExplanation:
      return Tone::neutral;
    case Kind::microphoneRefused:
      return Tone::attention;
    case Kind::recovered:
      return Tone::good;
    case Kind::ended:
      break;
  }
  return message.kind == RecordingMessage::Kind::stoppedForProtectedContent ? Tone::attention : Tone::problem;
}

std::string_view RecordingNotice::symbolName() const {
  switch (kind) {
    case Kind::consentReminder:
      return "person.2.wave.2";
    case Kind::microphoneExplanation:
      return "mic";
    case Kind::microphoneRefused:
      return "mic.slash";
    case Kind::recovered:
      return "checkmark.circle";
    case Kind::ended:
      break;
  }
  // Both full-disk messages share the drive symbol, although heading() tells a refused start from
  // a stopped recording.
  switch (message.kind) {
    case RecordingMessage::Kind::stoppedForProtectedContent:
      return "lock.rectangle";
    case RecordingMessage::Kind::stoppedForFullDisk:
    case RecordingMessage::Kind::refusedForFullDisk:
      return "externaldrive.badge.exclamationmark";
    default:
      return "exclamationmark.triangle";
  }
}

// The notice and the controller are taken by value, so the coroutine owns them across its waits
// even if the caller lets go of its own. The controller is used without a check and must not be
// null.
Task<void> RecordingNotice::perform(RecordingNotice notice, Action action,
                                    std::shared_ptr<RecordingControlling> controller) {
  switch (action) {
    case Action::cancel:
      controller->cancel();
      break;
    case Action::continueRecording:
      co_await controller->acknowledgeConsentReminder();
      break;
    case Action::allowMicrophone:
      co_await controller->allowMicrophone();
      break;
    case Action::recordWithoutMicrophone:
      co_await controller->recordWithoutMicrophone();
      break;
    case Action::checkMicrophoneAgain:
      co_await controller->checkMicrophoneAgain();
      break;
    case Action::dismiss:
      // No question offers dismiss in actions(), so the other branch serves ended notices.
      if (notice.kind == Kind::recovered) {
        controller->dismissRecovery();
      } else {
        controller->dismiss();
      }
      break;
    case Action::show:
      break;
  }
}

}  // namespace quorvel
