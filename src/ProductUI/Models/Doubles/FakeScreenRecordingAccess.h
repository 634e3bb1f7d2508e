#pragma once
// The screen-recording permission in memory: reports a state, answers a request with the answer it was
// given, counts both, and can hold them. Safe to call from any thread.
#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "QuorvelCore/Concurrency/Locked.h"
#include "QuorvelCore/Desktop/ScreenRecordingAccess.h"

namespace quorvel {

class FakeScreenRecordingAccess final : public ScreenRecordingAccess {
 public:
  FakeScreenRecordingAccess(ScreenRecordingAccessState state, ScreenRecordingAccessState answer);

  // The state at the moment of the call, even when it changes while the call is held.
  Task<ScreenRecordingAccessState> currentState() override;
  // The state becomes the answer once the call goes on.
  Task<ScreenRecordingAccessState> request() override;

  void setState(ScreenRecordingAccessState state);
  void setAnswer(ScreenRecordingAccessState answer);
  // From now on every call waits until release().
  void hold();
  void release();
  int readCount() const;
  int requestCount() const;

 private:
  struct State {
    ScreenRecordingAccessState state;
    ScreenRecordingAccessState answer;
    int readCount = 0;
    int requestCount = 0;
  };
  Locked<State> state_;
  HeldCalls held_;
};

}  // namespace quorvel
