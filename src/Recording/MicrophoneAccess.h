#pragma once
// The microphone permission, which a recording with the microphone needs.
#include "QuorvelCore/Concurrency/Task.h"
#include "Recording/MicrophoneAccessState.h"

namespace quorvel {

class MicrophoneAccess {
 public:
  virtual ~MicrophoneAccess() = default;

  // Read without asking the person.
  virtual Task<MicrophoneAccessState> currentState() = 0;
  // Asks the person only when they were never asked; a decided permission is answered unchanged.
  virtual Task<MicrophoneAccessState> request() = 0;
};

}  // namespace quorvel
