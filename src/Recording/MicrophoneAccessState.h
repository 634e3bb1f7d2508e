#pragma once
// The microphone permission as the recording model sees it.
namespace quorvel {

enum class MicrophoneAccessState {
  notAsked,  // the person was never asked
  refused,   // denied or restricted
  allowed,
};

}  // namespace quorvel
