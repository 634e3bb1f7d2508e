#pragma once
// Detached tasks. `spawn(executor, task)` queues the task's first turn on the executor, so the
// spawning code always goes on first, and gives a TaskHandle. Every handle to one task shares it:
// `cancel()` only requests cancellation (the task sees it through isCancelled(), its cancellation
// handlers and its sleeps), and any number of parties may `co_await handle.value()`, each resumed on
// its own executor; awaiting a finished task gives its result at once. A spawned task has a stop
// source of its own and keeps running to its end when every handle has been dropped.
#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"

namespace quorvel {

template <class T>
class TaskHandle;

namespace detail {

// Writes a failure that no awaiter ever received to standard error.
void reportUnobservedFailure(const std::exception_ptr& failure) noexcept;

template <class T>
class TaskState {
 public:
  using Outcome = std::variant<ValueOrMonostate<T>, std::exception_ptr>;

  TaskState() = default;
  TaskState(const TaskState&) = delete;
  TaskState& operator=(const TaskState&) = delete;
  ~TaskState() {
    if (outcome_ && !observed_ && outcome_->index() == 1) {
      reportUnobservedFailure(std::get<1>(*outcome_));
    }
  }

  std::stop_source stopSource;

  void finish(Outcome outcome) {
    std::vector<Job> listeners;
    {
      std::lock_guard lock(mutex_);
      outcome_.emplace(std::move(outcome));
      listeners.swap(listeners_);
    }
    for (Job& listener : listeners) {
      listener();
    }
  }

  // Keeps `listener` to run once the task has finished; false, keeping nothing, when it already has.
  bool addListener(Job listener) {
    std::lock_guard lock(mutex_);
    if (outcome_) {
      return false;
    }
    listeners_.push_back(std::move(listener));
    return true;
  }

  bool isFinished() const {
    std::lock_guard lock(mutex_);
    return outcome_.has_value();
  }

  // The task's value, or its exception rethrown. Only once the task has finished.
  T result() {
    std::lock_guard lock(mutex_);
    observed_ = true;
    if (outcome_->index() == 1) {
      std::rethrow_exception(std::get<1>(*outcome_));
    }
    if constexpr (!std::is_void_v<T>) {
      return std::get<0>(*outcome_);
    }
  }

 private:
  mutable std::mutex mutex_;
  std::optional<Outcome> outcome_;
  std::vector<Job> listeners_;
  bool observed_ = false;
};

// The root of a spawned task: it owns the task's code, reports the outcome and frees itself at the end.
struct DetachedTask {
  struct promise_type : PromiseBase {
    DetachedTask get_return_object() noexcept { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { std::terminate(); }
  };
  std::coroutine_handle<promise_type> handle;
};

// The first turn of a spawned task. Frees the task unstarted if its executor drops the job.
class StartJob {
 public:
  explicit StartJob(std::coroutine_handle<> root) noexcept : root_(root) {}
  StartJob(StartJob&& other) noexcept : root_(std::exchange(other.root_, {})) {}
  StartJob& operator=(StartJob&&) = delete;
  ~StartJob() {
    if (root_) {
      root_.destroy();
    }
  }
  void operator()() { std::exchange(root_, {}).resume(); }

 private:
  std::coroutine_handle<> root_;
};

// `makeTask` lives in this frame for the whole run, so a lambda's captures outlive its coroutine.
template <class T, class MakeTask>
DetachedTask runDetached(std::shared_ptr<TaskState<T>> state, MakeTask makeTask) {
  std::optional<typename TaskState<T>::Outcome> outcome;
  try {
    if constexpr (std::is_void_v<T>) {
      co_await makeTask();
      outcome.emplace(std::in_place_index<0>);
    } else {
      outcome.emplace(std::in_place_index<0>, co_await makeTask());
    }
  } catch (...) {
    outcome.emplace(std::in_place_index<1>, std::current_exception());
  }
  state->finish(std::move(*outcome));
}

template <class T>
class HandleValueAwaiter {
 public:
  using ResumesOnTaskExecutor = void;

  explicit HandleValueAwaiter(std::shared_ptr<TaskState<T>> state) : state_(std::move(state)) {}

  bool await_ready() const { return state_->isFinished(); }
  bool await_suspend(std::coroutine_handle<> awaiting) const {
    Executor* executor = currentTaskContext()->executor;
    return state_->addListener([awaiting, executor] { executor->enqueue([awaiting] { awaiting.resume(); }); });
  }
  T await_resume() const { return state_->result(); }

 private:
  std::shared_ptr<TaskState<T>> state_;
};

struct TaskHandleAccess {
  template <class T>
  static TaskHandle<T> make(std::shared_ptr<TaskState<T>> state) {
    return TaskHandle<T>(std::move(state));
  }
  template <class T>
  static const std::shared_ptr<TaskState<T>>& state(const TaskHandle<T>& handle) {
    return handle.state_;
  }
};

template <class F>
struct TaskFactoryResult;
template <class T>
struct TaskFactoryResult<Task<T>> {
  using type = T;
};

}  // namespace detail

template <class T = void>
class TaskHandle {
 public:
  void cancel() const { state_->stopSource.request_stop(); }
  bool isCancelled() const { return state_->stopSource.stop_requested(); }
  bool isFinished() const { return state_->isFinished(); }

  // `co_await handle.value()` gives the task's result (a copy for every awaiter) or rethrows its exception.
  detail::HandleValueAwaiter<T> value() const { return detail::HandleValueAwaiter<T>(state_); }

  bool operator==(const TaskHandle&) const = default;

 private:
  friend detail::TaskHandleAccess;
  explicit TaskHandle(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

  std::shared_ptr<detail::TaskState<T>> state_;
};

// Spawns the task that `makeTask()` gives. The callable is kept alive until the task has ended, which
// makes a capturing coroutine lambda safe to pass here.
template <class MakeTask>
requires std::invocable<MakeTask&>
auto spawn(Executor& executor, MakeTask makeTask) {
  using T = typename detail::TaskFactoryResult<std::invoke_result_t<MakeTask&>>::type;
  auto state = std::make_shared<detail::TaskState<T>>();
  detail::DetachedTask root = detail::runDetached<T>(state, std::move(makeTask));
  root.handle.promise().context = {&executor, state->stopSource.get_token()};
  executor.enqueue(detail::StartJob(root.handle));
  return detail::TaskHandleAccess::make(std::move(state));
}

template <class T>
TaskHandle<T> spawn(Executor& executor, Task<T> task) {
  return spawn(executor, [task = std::move(task)]() mutable { return std::move(task); });
}

}  // namespace quorvel
