#pragma once
// A library sink that keeps every video handed to it, and can hold the hand-overs to show what the
// engine does meanwhile. Safe to call from any thread.
#include <vector>

#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "QuorvelCore/Concurrency/Locked.h"
#include "VideoRecorderModel/VideoRecordingEngineProtocol.h"

namespace quorvel {

class CollectingVideoLibrarySink final : public VideoLibrarySink {
 public:
  // Counted at once; kept only once let through.
  Task<void> videoSaved(SavedVideo video) override;

  void hold();
  void release();
  std::vector<SavedVideo> videos() const;
  int arrivals() const;

 private:
  struct State {
    std::vector<SavedVideo> videos;
    int arrivals = 0;
  };
  Locked<State> state_;
  HeldCalls held_;
};

}  // namespace quorvel
