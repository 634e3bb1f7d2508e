#pragma once
// Where a suspended task and the one event it waits for meet, whichever comes first: the event stores
// its value and the task is resumed on its executor, never inside the completing call. Only the first
// completion counts.
#include <coroutine>
#include <mutex>
#include <optional>
#include <utility>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel::detail {

template <class T>
class Rendezvous {
 public:
  using Value = ValueOrMonostate<T>;

  // False, dropping `value`, when an earlier completion won.
  bool complete(Value value) {
    std::coroutine_handle<> waiter;
    Executor* executor = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (value_) {
        return false;
      }
      value_.emplace(std::move(value));
      waiter = std::exchange(waiter_, {});
      executor = executor_;
    }
    if (waiter) {
      executor->enqueue([waiter] { waiter.resume(); });
    }
    return true;
  }

  // Parks the waiter until completion; false when completion came first and the waiter goes on at once.
  // Once it gives true, the waiter may already be running elsewhere: the caller must touch nothing of it.
  bool park(std::coroutine_handle<> waiter, Executor& executor) {
    std::lock_guard lock(mutex_);
    if (value_) {
      return false;
    }
    waiter_ = waiter;
    executor_ = &executor;
    return true;
  }

  // The completion's value; only after the waiter went on.
  Value take() {
    std::lock_guard lock(mutex_);
    return std::move(*value_);
  }

 private:
  std::mutex mutex_;
  std::optional<Value> value_;
  std::coroutine_handle<> waiter_;
  Executor* executor_ = nullptr;
};

}  // namespace quorvel::detail
