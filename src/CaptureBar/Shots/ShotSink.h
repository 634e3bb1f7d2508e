#pragma once
// Receives every screenshot once its file is in place under its final name. The pipeline awaits the
// sink before it reports the shot as done.
#include "CaptureBar/Shots/SavedShot.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

class ShotSink {
 public:
  virtual ~ShotSink() = default;

  virtual Task<void> shotSaved(SavedShot shot) = 0;
};

}  // namespace quorvel
