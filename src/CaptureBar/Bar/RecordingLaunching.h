#pragma once
// Hands a confirmed recording over to the recording feature, which takes over from there.
#include "CaptureBar/Choices/RecordingIntent.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class RecordingLaunching {
 public:
  virtual ~RecordingLaunching() = default;

  virtual Task<void> launch(RecordingIntent intent) = 0;
};

}  // namespace quorvel
