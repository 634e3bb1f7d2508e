/*
 * Keeps the state, the planned answer and both counters in one locked value, and lets calls wait
 * at a separate gate. Each call is counted before the gate, so a test can see that it arrived
 * while it is still held. The lock is not held during the wait, which leaves the setters usable.
 */
#include "ProductUI/Models/Doubles/FakeScreenRecordingAccess.h"

namespace quorvel {

FakeScreenRecordingAccess::FakeScreenRecordingAccess(ScreenRecordingAccessState state,
                                                     ScreenRecordingAccessState answer)
    : state_(State{state, answer}) {}

Task<ScreenRecordingAccessState> FakeScreenRecordingAccess::currentState() {
  const ScreenRecordingAccessState taken = state_.withLock([](State& state) {
    ++state.readCount;
    return state.state;
  });
  co_await held_.pass();
  co_return taken;
}

Task<ScreenRecordingAccessState> FakeScreenRecordingAccess::request() {
  state_.withLock([](State& state) { ++state.requestCount; });
  co_await held_.pass();
  // The answer is read after the gate, so one set during the hold counts; state and result change
  // together under one lock.
  co_return state_.withLock([](State& state) {
    state.state = state.answer;
    return state.answer;
  });
}

void FakeScreenRecordingAccess::setState(ScreenRecordingAccessState state) {
  state_.withLock([state](State& held) { held.state = state; });
}

void FakeScreenRecordingAccess::setAnswer(ScreenRecordingAccessState answer) {
  state_.withLock([answer](State& held) { held.answer = answer; });
}

void FakeScreenRecordingAccess::hold() { held_.hold(); }

void FakeScreenRecordingAccess::release() { held_.releaseAll(); }

int FakeScreenRecordingAccess::readCount() const {
  return state_.withLock([](const State& state) { return state.readCount; });
}

int FakeScreenRecordingAccess::requestCount() const {
  return state_.withLock([](const State& state) { return state.requestCount; });
}

}  // namespace quorvel
