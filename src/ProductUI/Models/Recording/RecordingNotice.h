#pragma once
// What the person must read or answer about a recording: the questions asked before one starts, the
// end of one that did not end normally, and recordings recovered at launch, with the buttons each
// offers and what each button does.
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "QuorvelCore/Concurrency/Task.h"
#include "Recording/RecordingControlling.h"
#include "Recording/RecordingMessage.h"
#include "Recording/RecordingState.h"

namespace quorvel {

struct RecordingNotice {
  enum class Kind { consentReminder, microphoneExplanation, microphoneRefused, ended, recovered };
  enum class Heading { beforeRecording, microphone, microphoneOff, notStarted, stopped, recovered, recoveredSeveral };
  enum class Tone { neutral, attention, problem, good };
  // `show` is worded for the library's use of these texts; no notice offers it.
  enum class Action {
    cancel,
    continueRecording,
    allowMicrophone,
    recordWithoutMicrophone,
    checkMicrophoneAgain,
    dismiss,
    show,
  };

  Kind kind = Kind::consentReminder;
  // For ended and recovered.
  RecordingMessage message;

  static RecordingNotice consentReminder() { return {Kind::consentReminder, {}}; }
  static RecordingNotice microphoneExplanation() { return {Kind::microphoneExplanation, {}}; }
  static RecordingNotice microphoneRefused() { return {Kind::microphoneRefused, {}}; }
  static RecordingNotice ended(RecordingMessage message) { return {Kind::ended, message}; }
  static RecordingNotice recovered(RecordingMessage message) { return {Kind::recovered, message}; }

  // The question the state asks, else the end it tells of, else the recovered recordings; none
  // otherwise. Recovered recordings wait while a recording's end is told.
  static std::optional<RecordingNotice> from(const RecordingState& state,
                                             const std::optional<RecordingMessage>& recoveryMessage);

  // The buttons, in the order they are shown.
  std::vector<Action> actions() const;
  // Return's button: the last one.
  Action defaultAction() const { return actions().back(); }
  // Escape's button.
  Action cancelAction() const { return isQuestion() ? Action::cancel : Action::dismiss; }
  // The questions take the keyboard; the others only come forward.
  bool isQuestion() const {
    return kind == Kind::consentReminder || kind == Kind::microphoneExplanation || kind == Kind::microphoneRefused;
  }
  Heading heading() const;
  Tone tone() const;
  std::string_view symbolName() const;

  // Calls the controller's operation that the button stands for and returns once it has returned. OK on
  // recovered recordings forgets them; on an ended recording it clears the state.
  static Task<void> perform(RecordingNotice notice, Action action, std::shared_ptr<RecordingControlling> controller);

  bool operator==(const RecordingNotice&) const = default;
};

}  // namespace quorvel
