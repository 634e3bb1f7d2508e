#pragma once
// What the person must read or answer about a recording: the questions asked before one starts, the
// end of one that did not end normally, and recordings recovered at launch.
#include "Recording/RecordingMessage.h"

namespace quorvel {

struct RecordingNotice {
  enum class Kind { consentReminder, microphoneExplanation, microphoneRefused, ended, recovered };
  enum class Heading { beforeRecording, microphone, microphoneOff, notStarted, stopped, recovered, recoveredSeveral };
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

  bool operator==(const RecordingNotice&) const = default;
};

}  // namespace quorvel
