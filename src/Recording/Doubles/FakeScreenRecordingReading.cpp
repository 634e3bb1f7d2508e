/*
 * Answers a permission read from a flag that scripts can change, behind a gate that can hold the
 * read back. Reads are counted before they wait, so readCount() rising tells a test that a held
 * read has arrived.
 */
#include "Recording/Doubles/FakeScreenRecordingReading.h"

namespace quorvel {

FakeScreenRecordingReading::FakeScreenRecordingReading(bool allowed) : state_(State{allowed}) {}

Task<bool> FakeScreenRecordingReading::isAllowed() {
  state_.withLock([](State& state) { ++state.readCount; });
  co_await held_.pass();
  // Looked up after the gate: a read that arrives under false and is held returns true if
  // setAllowed(true) runs before it goes on.
  co_return allowed();
}

void FakeScreenRecordingReading::setAllowed(bool allowed) {
  state_.withLock([allowed](State& state) { state.allowed = allowed; });
}

void FakeScreenRecordingReading::hold() {
  state_.withLock([](State& state) { state.holding = true; });
  held_.hold();
}

void FakeScreenRecordingReading::release() {
  state_.withLock([](State& state) { state.holding = false; });
  held_.releaseAll();
}

bool FakeScreenRecordingReading::allowed() const {
  return state_.withLock([](const State& state) { return state.allowed; });
}

int FakeScreenRecordingReading::readCount() const {
  return state_.withLock([](const State& state) { return state.readCount; });
}

bool FakeScreenRecordingReading::isHolding() const {
  return state_.withLock([](const State& state) { return state.holding; });
}

}  // namespace quorvel
