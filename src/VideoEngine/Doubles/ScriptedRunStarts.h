#pragma once
// What the scripted capture back ends share: starts that can be held, answered with a scripted error or
// with a new run, and the runs they made. Safe to use from any thread.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/HeldCalls.h"
#include "QuorvelCore/Concurrency/Locked.h"
#include "QuorvelCore/Expected.h"
#include "VideoEngine/Doubles/ScriptedCaptureRun.h"

namespace quorvel {

template <class Error>
class ScriptedRunStarts {
 public:
  ScriptedRunStarts(std::string name, std::shared_ptr<ScriptedCallOrder> order)
      : name_(std::move(name)), order_(std::move(order)) {}

  // The next start fails with the error, also when it is held and the error is set meanwhile.
  void failNext(Error error) {
    state_.withLock([&](State& state) { state.failures.push_back(std::move(error)); });
  }
  HeldCalls& held() { return held_; }
  std::vector<std::shared_ptr<ScriptedCaptureRun>> runs() const {
    return state_.withLock([](const State& state) { return state.runs; });
  }

  // Waits while starts are held, then answers.
  Task<Expected<std::shared_ptr<WindowCaptureRun>, Error>> answer() {
    order_->add(name_ + ".start");
    Task<void> passing = held_.pass();
    co_await std::move(passing);
    std::optional<Error> failure = state_.withLock([](State& state) {
      std::optional<Error> next;
      if (!state.failures.empty()) {
        next = std::move(state.failures.front());
        state.failures.pop_front();
      }
      return next;
    });
    if (failure) co_return unexpected(std::move(*failure));
    auto run = std::make_shared<ScriptedCaptureRun>(name_, order_);
    state_.withLock([&](State& state) { state.runs.push_back(run); });
    co_return std::shared_ptr<WindowCaptureRun>(std::move(run));
  }

 private:
  struct State {
    std::deque<Error> failures;
    std::vector<std::shared_ptr<ScriptedCaptureRun>> runs;
  };
  std::string name_;
  std::shared_ptr<ScriptedCallOrder> order_;
  HeldCalls held_;
  Locked<State> state_;
};

}  // namespace quorvel
