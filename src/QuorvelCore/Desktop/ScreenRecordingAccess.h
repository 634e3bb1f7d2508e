#pragma once
// The screen-recording permission as the welcome pages show and request it.
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

enum class ScreenRecordingAccessState {
  unknown,  // not read yet: what a caller holds before its first read; no service answers it
  notAllowed,
  allowed,
};

class ScreenRecordingAccess {
 public:
  virtual ~ScreenRecordingAccess() = default;

  // Read without asking the person.
  virtual Task<ScreenRecordingAccessState> currentState() = 0;
  // Asks the system, which may ask the person, and answers the state afterwards.
  virtual Task<ScreenRecordingAccessState> request() = 0;
};

}  // namespace quorvel
