#pragma once
// The screen-recording right in memory, read as it is when a held read goes on. Safe to call from any
// thread.
#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "QuorvelCore/Concurrency/Locked.h"
#include "Recording/ScreenRecordingReading.h"

namespace quorvel {

class FakeScreenRecordingReading final : public ScreenRecordingReading {
 public:
  explicit FakeScreenRecordingReading(bool allowed);

  Task<bool> isAllowed() override;

  void setAllowed(bool allowed);
  void hold();
  void release();
  bool allowed() const;
  int readCount() const;
  bool isHolding() const;

 private:
  struct State {
    bool allowed;
    int readCount = 0;
    bool holding = false;
  };
  Locked<State> state_;
  HeldCalls held_;
};

}  // namespace quorvel
