#pragma once
// The microphone permission in memory: reports a state, answers a request with the answer it was
// given, counts both, and can hold them. Safe to call from any thread.
#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "QuorvelCore/Concurrency/Locked.h"
#include "Recording/MicrophoneAccess.h"

namespace quorvel {

class FakeMicrophoneAccess final : public MicrophoneAccess {
 public:
  FakeMicrophoneAccess(MicrophoneAccessState state, MicrophoneAccessState answer);

  // The state at the moment of the call, even when it changes while the call is held.
  Task<MicrophoneAccessState> currentState() override;
  // The state becomes the answer once the call goes on.
  Task<MicrophoneAccessState> request() override;

  void setState(MicrophoneAccessState state);
  void setAnswer(MicrophoneAccessState answer);
  void hold();
  void release();
  MicrophoneAccessState state() const;
  MicrophoneAccessState answer() const;
  int readCount() const;
  int requestCount() const;
  bool isHolding() const;

 private:
  struct State {
    MicrophoneAccessState state;
    MicrophoneAccessState answer;
    int readCount = 0;
    int requestCount = 0;
    bool holding = false;
  };
  Locked<State> state_;
  HeldCalls held_;
};

}  // namespace quorvel
