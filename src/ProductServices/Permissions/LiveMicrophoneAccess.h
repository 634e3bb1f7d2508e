#pragma once
// The microphone permission on Linux: the sound server lets every local program record, so it is
// always allowed and there is nothing to ask.
#include "Recording/MicrophoneAccess.h"

namespace quorvel {

class LiveMicrophoneAccess final : public MicrophoneAccess {
 public:
  Task<MicrophoneAccessState> currentState() override;
  Task<MicrophoneAccessState> request() override;
};

}  // namespace quorvel
