#pragma once
// Whether this process may record the screen, read before a recording starts; never asks the person.
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class ScreenRecordingReading {
 public:
  virtual ~ScreenRecordingReading() = default;

  virtual Task<bool> isAllowed() = 0;
};

}  // namespace quorvel
