#pragma once
// Bridges a callback API into a task. `co_await withContinuation<T>(fn)` suspends the task and calls
// fn with a Continuation; resuming that continuation, from any thread and at any time (even inside
// fn), resumes the task on its own executor with the value. A continuation is resumed exactly once:
// a second resume is a bug, which asserts in debug builds and is otherwise ignored (ResumeOnce makes
// racing resumes safe). Copies share one continuation. When the last copy goes without a resume, the
// task is resumed all the same and the await throws AbandonedContinuation, so that the bug shows and
// the task's frame is freed instead of staying suspended for good.
#include <cassert>
#include <concepts>
#include <coroutine>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "QuorvelCore/Concurrency/Rendezvous.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskContext.h"

namespace quorvel {

// Thrown where a task awaits withContinuation when its continuation was dropped without a resume.
class AbandonedContinuation : public std::logic_error {
 public:
  AbandonedContinuation();
};

namespace detail {

template <class T, class F>
class ContinuationAwaiter;

// Nothing when the continuation was dropped without a resume.
template <class T>
using ContinuationRendezvous = Rendezvous<std::optional<ValueOrMonostate<T>>>;

// Writes the abandoned continuation to standard error: a bug of whoever held it.
void reportAbandonedContinuation() noexcept;

}  // namespace detail

template <class T = void>
class Continuation {
 public:
  void resume(detail::ValueOrMonostate<T> value) const requires(!std::is_void_v<T>) {
    const bool first = held_->rendezvous->complete(std::optional<T>(std::in_place, std::move(value)));
    assert(first && "a continuation is resumed once");
    (void)first;
  }

  void resume() const requires std::is_void_v<T> {
    const bool first = held_->rendezvous->complete(std::optional<std::monostate>(std::in_place));
    assert(first && "a continuation is resumed once");
    (void)first;
  }

 private:
  template <class, class>
  friend class detail::ContinuationAwaiter;

  // Shared by the copies; the last one to go resumes a task that nobody resumed.
  struct Held {
    explicit Held(std::shared_ptr<detail::ContinuationRendezvous<T>> rendezvous) : rendezvous(std::move(rendezvous)) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
      if (rendezvous->complete(std::nullopt)) {
        detail::reportAbandonedContinuation();
      }
    }
    std::shared_ptr<detail::ContinuationRendezvous<T>> rendezvous;
  };

  explicit Continuation(std::shared_ptr<detail::ContinuationRendezvous<T>> rendezvous)
      : held_(std::make_shared<Held>(std::move(rendezvous))) {}

  std::shared_ptr<Held> held_;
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
    rendezvous_ = std::make_shared<ContinuationRendezvous<T>>();
    std::shared_ptr<ContinuationRendezvous<T>> rendezvous = rendezvous_;
    fn_(Continuation<T>(rendezvous));
    return rendezvous->park(awaiting, executor);
  }
  T await_resume() {
    std::optional<ValueOrMonostate<T>> value = rendezvous_->take();
    if (!value) {
      throw AbandonedContinuation();
    }
    if constexpr (!std::is_void_v<T>) {
      return std::move(*value);
    }
  }

 private:
  F fn_;
  std::shared_ptr<ContinuationRendezvous<T>> rendezvous_;
};

}  // namespace detail

template <class T = void, class F>
requires std::invocable<F&, Continuation<T>> detail::ContinuationAwaiter<T, F> withContinuation(F fn) {
  return detail::ContinuationAwaiter<T, F>(std::move(fn));
}

}  // namespace quorvel
