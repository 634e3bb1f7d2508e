#pragma once
// Takes any number of saved shots and keeps none.
#include "CaptureBar/Shots/ShotSink.h"

namespace quorvel {

class DiscardingShotSink final : public ShotSink {
 public:
  Task<void> shotSaved(SavedShot) override { co_return; }
};

}  // namespace quorvel
