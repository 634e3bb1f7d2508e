#pragma once
// The screen-recording right in memory: answers what it was given, counts every question, and on a
// request takes the answer it was told to give. Safe to call from any thread, one call at a time.
#include "CaptureBar/Bar/ScreenRecordingPermitting.h"
#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

class FakeScreenRecordingPermission final : public ScreenRecordingPermitting {
 public:
  FakeScreenRecordingPermission(bool allowed, bool answer);

  Task<bool> isScreenRecordingAllowed() override;
  // The right becomes the answer.
  Task<bool> requestScreenRecording() override;

  void setAllowed(bool allowed);
  void setAnswer(bool answer);
  bool allowed() const;
  int readCount() const;
  int requestCount() const;

 private:
  struct State {
    bool allowed = false;
    bool answer = false;
    int readCount = 0;
    int requestCount = 0;
  };
  Locked<State> state_;
};

}  // namespace quorvel
