#pragma once
// Keeps every saved shot it receives, in order. Safe to call from any thread.
#include <vector>

#include "CaptureBar/Shots/ShotSink.h"
#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

class CollectingShotSink final : public ShotSink {
 public:
  Task<void> shotSaved(SavedShot shot) override;

  std::vector<SavedShot> shots() const;

 private:
  Locked<std::vector<SavedShot>> shots_;
};

}  // namespace quorvel
