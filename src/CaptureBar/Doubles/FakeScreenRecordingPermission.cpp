/*
 * Holds the current right, the answer to requests and two counters in one locked state, so that a
 * question and its count change together. A request copies the answer into the right, which later
 * reads return until setAllowed or another request changes it.
 */
#include "CaptureBar/Doubles/FakeScreenRecordingPermission.h"

namespace quorvel {

FakeScreenRecordingPermission::FakeScreenRecordingPermission(bool allowed, bool answer)
    : state_(State{allowed, answer, 0, 0}) {}

Task<bool> FakeScreenRecordingPermission::isScreenRecordingAllowed() {
  co_return state_.withLock([](State& state) {
    ++state.readCount;
    return state.allowed;
  });
}

Task<bool> FakeScreenRecordingPermission::requestScreenRecording() {
  co_return state_.withLock([](State& state) {
    ++state.requestCount;
    state.allowed = state.answer;
    return state.answer;
  });
}

void FakeScreenRecordingPermission::setAllowed(bool allowed) {
  state_.withLock([allowed](State& state) { state.allowed = allowed; });
}

// Applies from the next request on; the current right stays as it is.
void FakeScreenRecordingPermission::setAnswer(bool answer) {
  state_.withLock([answer](State& state) { state.answer = answer; });
}

// Reads the right without counting, unlike isScreenRecordingAllowed, so a check made here leaves
// readCount as it was.
bool FakeScreenRecordingPermission::allowed() const {
  return state_.withLock([](const State& state) { return state.allowed; });
}

int FakeScreenRecordingPermission::readCount() const {
  return state_.withLock([](const State& state) { return state.readCount; });
}

int FakeScreenRecordingPermission::requestCount() const {
  return state_.withLock([](const State& state) { return state.requestCount; });
}

}  // namespace quorvel
