#pragma once
// Bridges a callback API into a task. `co_await withContinuation<T>(fn)` suspends the task and calls
// fn with a Continuation; resuming that continuation, from any thread and at any time (even inside
// fn), resumes the task on its own executor with the value. A continuation is resumed exactly once:
// a second resume is a bug, which asserts in debug builds and is otherwise ignored (ResumeOnce makes
// racing resumes safe). One that is never resumed leaves its task suspended for good.
#include <cassert>
#include <concepts>
#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

#include "QuorvelCore/Concurrency/Rendezvous.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskContext.h"

namespace quorvel {
namespace detail {
template <class T, class F>
class ContinuationAwaiter;
}

template <class T = void>
class Continuation {
 public:
  void resume(detail::ValueOrMonostate<T> value) const requires(!std::is_void_v<T>) {
    const bool first = rendezvous_->complete(std::move(value));
    assert(first && "a continuation is resumed once");
    (void)first;
  }

  void resume() const requires std::is_void_v<T> {
    const bool first = rendezvous_->complete({});
    assert(first && "a continuation is resumed once");
    (void)first;
  }

 private:
  template <class, class>
  friend class detail::ContinuationAwaiter;
  explicit Continuation(std::shared_ptr<detail::Rendezvous<T>> rendezvous) : rendezvous_(std::move(rendezvous)) {}

  std::shared_ptr<detail::Rendezvous<T>> rendezvous_;
};

namespace detail {

template <class T, class F>
class ContinuationAwaiter {
 public:
  using ResumesOnTaskExecutor = void;

  explicit ContinuationAwaiter(F fn) : fn_(std::move(fn)) {}

  bool await_ready() const noexcept { return false; }
  bool await_suspend(std::coroutine_handle<> awaiting) {
    Executor& executor = *currentTaskContext()->executor;
    rendezvous_ = std::make_shared<Rendezvous<T>>();
    std::shared_ptr<Rendezvous<T>> rendezvous = rendezvous_;
    fn_(Continuation<T>(rendezvous));
    return rendezvous->park(awaiting, executor);
  }
  T await_resume() {
    if constexpr (std::is_void_v<T>) {
      rendezvous_->take();
    } else {
      return rendezvous_->take();
    }
  }

 private:
  F fn_;
  std::shared_ptr<Rendezvous<T>> rendezvous_;
};

}  // namespace detail

template <class T = void, class F>
requires std::invocable<F&, Continuation<T>> detail::ContinuationAwaiter<T, F> withContinuation(F fn) {
  return detail::ContinuationAwaiter<T, F>(std::move(fn));
}

}  // namespace quorvel
