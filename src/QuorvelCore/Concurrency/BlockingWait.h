#pragma once
// Blocks the calling thread until a spawned task has finished or the timeout has passed, for the
// bounded waits of quitting. It runs nothing itself, so it must not be called on a thread that the
// awaited task needs (the executor it runs on, or one it waits for): then it simply times out.
// Gives the task's value (true for a void task) when it finished in time, rethrowing its exception.
#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>

#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace detail {

// Raised once from any thread; waited for with a timeout.
class CompletionSignal {
 public:
  void raise();
  bool waitFor(std::chrono::nanoseconds timeout);

 private:
  struct State;
  std::shared_ptr<State> state_ = makeState();
  static std::shared_ptr<State> makeState();
};

template <class T>
bool waitForFinish(const std::shared_ptr<TaskState<T>>& state, std::chrono::nanoseconds timeout) {
  CompletionSignal signal;
  return !state->addListener([signal]() mutable { signal.raise(); }) || signal.waitFor(timeout);
}

}  // namespace detail

template <class T>
requires(!std::is_void_v<T>) std::optional<T> blockingWait(const TaskHandle<T>& handle,
                                                           std::chrono::nanoseconds timeout) {
  const auto& state = detail::TaskHandleAccess::state(handle);
  if (!detail::waitForFinish(state, timeout)) {
    return std::nullopt;
  }
  return state->result();
}

inline bool blockingWait(const TaskHandle<void>& handle, std::chrono::nanoseconds timeout) {
  const auto& state = detail::TaskHandleAccess::state(handle);
  if (!detail::waitForFinish(state, timeout)) {
    return false;
  }
  state->result();
  return true;
}

}  // namespace quorvel
