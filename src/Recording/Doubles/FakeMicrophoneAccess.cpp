/*
 * Answers permission reads and requests from one locked state, counting each call before it waits
 * at the gate they share. Scripts change the state or the coming answer at any time, held calls
 * included, and release() lets both kinds of call go on.
 */
#include "Recording/Doubles/FakeMicrophoneAccess.h"

namespace quorvel {

FakeMicrophoneAccess::FakeMicrophoneAccess(MicrophoneAccessState state, MicrophoneAccessState answer)
    : state_(State{state, answer}) {}

Task<MicrophoneAccessState> FakeMicrophoneAccess::currentState() {
  // Count and copy share one lock, so a test that sees readCount() rise knows the state has been
  // taken and may change it without altering this read.
  const MicrophoneAccessState taken = state_.withLock([](State& state) {
    ++state.readCount;
    return state.state;
  });
  co_await held_.pass();
  co_return taken;
}

Task<MicrophoneAccessState> FakeMicrophoneAccess::request() {
  state_.withLock([](State& state) { ++state.requestCount; });
  co_await held_.pass();
  // The answer is looked up after the gate, so a setAnswer() made during the hold still counts.
  // Storing and returning it under one lock keeps the result and the new state in agreement.
  co_return state_.withLock([](State& state) {
    state.state = state.answer;
    return state.answer;
  });
}

void FakeMicrophoneAccess::setState(MicrophoneAccessState state) {
  state_.withLock([state](State& held) { held.state = state; });
}

void FakeMicrophoneAccess::setAnswer(MicrophoneAccessState answer) {
  state_.withLock([answer](State& held) { held.answer = answer; });
}

void FakeMicrophoneAccess::hold() {
  state_.withLock([](State& state) { state.holding = true; });
  held_.hold();
}

void FakeMicrophoneAccess::release() {
  state_.withLock([](State& state) { state.holding = false; });
  held_.releaseAll();
}

MicrophoneAccessState FakeMicrophoneAccess::state() const {
  return state_.withLock([](const State& state) { return state.state; });
}

MicrophoneAccessState FakeMicrophoneAccess::answer() const {
  return state_.withLock([](const State& state) { return state.answer; });
}

int FakeMicrophoneAccess::readCount() const {
  return state_.withLock([](const State& state) { return state.readCount; });
}

int FakeMicrophoneAccess::requestCount() const {
  return state_.withLock([](const State& state) { return state.requestCount; });
}

bool FakeMicrophoneAccess::isHolding() const {
  return state_.withLock([](const State& state) { return state.holding; });
}

}  // namespace quorvel
