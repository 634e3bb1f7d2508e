#pragma once
// A lazy coroutine. Nothing runs until the task is awaited: `co_await task` runs it on the awaiting
// task's executor with the awaiter's stop token, and resumes the awaiter there when it ends, so a
// child task shares its parent's cancellation. A task is awaited at most once. An exception that
// escapes the task's body is kept and rethrown at the awaiter.
//
// Inside a task only the runtime's awaitables can be awaited. Each of them resumes the task on the
// executor it runs on, whichever thread completed the wait.
#include <cassert>
#include <concepts>
#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/TaskContext.h"

namespace quorvel {

template <class T = void>
class Task;

namespace detail {

// A result that may be void, as a value that can be stored.
template <class T>
using ValueOrMonostate = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

// The runtime's awaiters name this type; nothing else may be awaited inside a task.
template <class A>
concept RuntimeAwaiter = requires {
  typename std::remove_cvref_t<A>::ResumesOnTaskExecutor;
};

template <class A>
decltype(auto) awaiterOf(A&& awaitable) {
  if constexpr (requires { std::forward<A>(awaitable).operator co_await(); }) {
    return std::forward<A>(awaitable).operator co_await();
  } else {
    return std::forward<A>(awaitable);
  }
}

// Makes the task's context the thread's current one again whenever the task goes on after an await.
template <class Inner>
class ContextRestoringAwaiter {
 public:
  ContextRestoringAwaiter(Inner inner, TaskContext& context) : inner_(std::forward<Inner>(inner)), context_(&context) {}

  bool await_ready() { return inner_.await_ready(); }
  template <class Promise>
  auto await_suspend(std::coroutine_handle<Promise> awaiting) {
    return inner_.await_suspend(awaiting);
  }
  decltype(auto) await_resume() {
    setCurrentTaskContext(context_);
    return inner_.await_resume();
  }

 private:
  Inner inner_;
  TaskContext* context_;
};

class PromiseBase {
 public:
  TaskContext context;
  std::coroutine_handle<> continuation;
  Executor* continuationExecutor = nullptr;

  struct InitialAwaiter {
    PromiseBase* promise;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept { setCurrentTaskContext(&promise->context); }
  };

  InitialAwaiter initial_suspend() noexcept { return {this}; }

  template <class Awaitable>
  auto await_transform(Awaitable&& awaitable) {
    using Inner = decltype(awaiterOf(std::forward<Awaitable>(awaitable)));
    static_assert(RuntimeAwaiter<Inner>, "only the runtime's awaitables resume a task on its own executor");
    return ContextRestoringAwaiter<Inner>(awaiterOf(std::forward<Awaitable>(awaitable)), context);
  }
};

// Hands control back to the awaiting coroutine: directly when both run on the same executor,
// otherwise as a job on the awaiter's executor.
struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> finished) const noexcept {
    PromiseBase& promise = finished.promise();
    std::coroutine_handle<> continuation = promise.continuation;
    if (promise.continuationExecutor == promise.context.executor) {
      return continuation;
    }
    // The awaiter may run, and destroy this frame, as soon as the job is queued: touch nothing after.
    promise.continuationExecutor->enqueue([continuation] { continuation.resume(); });
    return std::noop_coroutine();
  }
  void await_resume() const noexcept {}
};

template <class T>
class RunOnAwaiter;

template <class T>
class TaskResult {
 public:
  void return_value(T value) { value_.emplace(std::move(value)); }
  void unhandled_exception() noexcept { exception_ = std::current_exception(); }

  T take() {
    if (exception_) {
      std::rethrow_exception(exception_);
    }
    return std::move(*value_);
  }

 private:
  std::optional<T> value_;
  std::exception_ptr exception_;
};

template <>
class TaskResult<void> {
 public:
  void return_void() noexcept {}
  void unhandled_exception() noexcept { exception_ = std::current_exception(); }

  void take() {
    if (exception_) {
      std::rethrow_exception(exception_);
    }
  }

 private:
  std::exception_ptr exception_;
};

template <class T>
class TaskPromise : public PromiseBase, public TaskResult<T> {
 public:
  Task<T> get_return_object() noexcept;
  FinalAwaiter final_suspend() noexcept { return {}; }
};

// Starts a child task on `target` (the awaiter's own executor when null) and gives its result.
template <class T>
class TaskAwaiter {
 public:
  using ResumesOnTaskExecutor = void;

  TaskAwaiter(std::coroutine_handle<TaskPromise<T>> child, Executor* target) noexcept
      : child_(child), target_(target) {}

  bool await_ready() const noexcept { return false; }

  template <class Promise>
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> awaiting) const {
    static_assert(std::derived_from<Promise, PromiseBase>, "tasks are awaited inside tasks");
    PromiseBase& parent = awaiting.promise();
    PromiseBase& child = child_.promise();
    assert(!child.continuation && "a task is awaited at most once");
    child.continuation = awaiting;
    child.continuationExecutor = parent.context.executor;
    child.context = {target_ ? target_ : parent.context.executor, parent.context.stopToken};
    if (child.context.executor == parent.context.executor) {
      return child_;
    }
    child.context.executor->enqueue([child = child_] { child.resume(); });
    return std::noop_coroutine();
  }

  T await_resume() const { return child_.promise().take(); }

 private:
  std::coroutine_handle<TaskPromise<T>> child_;
  Executor* target_;
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
 public:
  static_assert(!std::is_reference_v<T>, "a task gives a value, not a reference");
  using promise_type = detail::TaskPromise<T>;

  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  ~Task() { destroy(); }

  detail::TaskAwaiter<T> operator co_await() & noexcept { return awaitOn(nullptr); }
  detail::TaskAwaiter<T> operator co_await() && noexcept { return awaitOn(nullptr); }

 private:
  friend promise_type;
  template <class>
  friend class detail::RunOnAwaiter;

  // Awaiting runs the task on `target`, or on the awaiter's executor when null.
  detail::TaskAwaiter<T> awaitOn(Executor* target) noexcept {
    assert(handle_ && "a moved-from task cannot be awaited");
    return {handle_, target};
  }

  explicit Task(std::coroutine_handle<promise_type> handle) noexcept : handle_(handle) {}

  void destroy() noexcept {
    if (handle_) {
      handle_.destroy();
    }
  }

  std::coroutine_handle<promise_type> handle_;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

}  // namespace quorvel
