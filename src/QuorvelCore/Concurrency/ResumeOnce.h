#pragma once
// Holds a suspended caller's continuation and resumes it at most once, whichever of several racing
// parties comes first; later resumes are dropped silently. Shared by the racers, usually through a
// shared_ptr. The resume itself happens after the lock is released.
#include <optional>
#include <type_traits>
#include <utility>

#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/Locked.h"

namespace quorvel {

template <class T = void>
class ResumeOnce {
 public:
  explicit ResumeOnce(Continuation<T> continuation) : continuation_(std::in_place, std::move(continuation)) {}

  void resume(detail::ValueOrMonostate<T> value) requires(!std::is_void_v<T>) {
    if (std::optional<Continuation<T>> taken = take()) {
      taken->resume(std::move(value));
    }
  }

  void resume() requires std::is_void_v<T> {
    if (std::optional<Continuation<T>> taken = take()) {
      taken->resume();
    }
  }

 private:
  std::optional<Continuation<T>> take() {
    return continuation_.withLock(
        [](std::optional<Continuation<T>>& held) { return std::exchange(held, std::nullopt); });
  }

  Locked<std::optional<Continuation<T>>> continuation_;
};

}  // namespace quorvel
