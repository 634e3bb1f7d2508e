#pragma once
// Whether this process may read the screen, and asking for that right. Screenshots never ask: a
// missing right reaches them as a capture error.
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class ScreenRecordingPermitting {
 public:
  virtual ~ScreenRecordingPermitting() = default;

  virtual Task<bool> isScreenRecordingAllowed() = 0;
  // True when the right is granted after asking.
  virtual Task<bool> requestScreenRecording() = 0;
};

}  // namespace quorvel
