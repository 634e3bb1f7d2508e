#pragma once
// A sink that keeps every shot it receives and returns only when the test lets it go.
#include <optional>
#include <vector>

#include "CaptureBar/Shots/ShotSink.h"
#include "QuorvelCore/Concurrency/Continuation.h"

namespace quorvel::testing {

class HeldSink final : public ShotSink {
 public:
  Task<void> shotSaved(SavedShot shot) override {
    received.push_back(shot);
    co_await withContinuation([this](Continuation<> proceed) { held.emplace(proceed); });
  }

  // Lets the waiting call return.
  void release() { std::exchange(held, std::nullopt)->resume(); }
  bool isHolding() const { return held.has_value(); }

  std::vector<SavedShot> received;

 private:
  std::optional<Continuation<>> held;
};

}  // namespace quorvel::testing
