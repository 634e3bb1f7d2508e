#pragma once
// Calls into an actor. `co_await runOn(actorExecutor, task)` runs the task on the actor's executor,
// sharing the caller's cancellation, and resumes the caller on its own executor afterwards. When the
// caller already runs on that executor the task starts at once, without a hop. The actor is reentrant
// at every co_await of the task: other jobs may run on it meanwhile, so state read before an await
// must be checked again after it.
#include <concepts>
#include <type_traits>
#include <utility>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {
namespace detail {

template <class T>
class RunOnAwaiter {
 public:
  using ResumesOnTaskExecutor = void;

  RunOnAwaiter(Executor& target, Task<T> task) : task_(std::move(task)), awaiter_(task_.awaitOn(&target)) {}

  bool await_ready() const noexcept { return false; }
  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> awaiting) const {
    return awaiter_.await_suspend(awaiting);
  }
  T await_resume() const { return awaiter_.await_resume(); }

 private:
  Task<T> task_;
  TaskAwaiter<T> awaiter_;
};

template <class F>
struct IsTask : std::false_type {};
template <class T>
struct IsTask<Task<T>> : std::true_type {};

template <class R>
struct CallResult {
  using type = R;
};
template <class T>
struct CallResult<Task<T>> {
  using type = T;
};

// Calls `fn` when the task runs, keeping the callable alive until its result (or its task) is done.
template <class F, class T = typename CallResult<std::invoke_result_t<F&>>::type>
Task<T> callAsTask(F fn) {
  if constexpr (IsTask<std::invoke_result_t<F&>>::value) {
    co_return co_await fn();
  } else if constexpr (std::is_void_v<T>) {
    fn();
    co_return;
  } else {
    co_return fn();
  }
}

}  // namespace detail

template <class T>
detail::RunOnAwaiter<T> runOn(Executor& target, Task<T> task) {
  return detail::RunOnAwaiter<T>(target, std::move(task));
}

// Runs a callable on `target`: a plain function, or one that gives a Task (then the task's code runs
// there too).
template <class F>
requires std::invocable<F&>
auto runOn(Executor& target, F fn) { return runOn(target, detail::callAsTask(std::move(fn))); }

}  // namespace quorvel
