#pragma once
// What a running task knows about itself: the executor it runs on and its stop token. The runtime
// keeps the calling thread's context current at every start and resumption of a task; outside a
// task there is none.
#include <stop_token>

namespace quorvel {

class Executor;

namespace detail {

struct TaskContext {
  Executor* executor = nullptr;
  std::stop_token stopToken;
};

TaskContext* currentTaskContext() noexcept;
void setCurrentTaskContext(TaskContext* context) noexcept;

}  // namespace detail

// The executor of the running task; null outside a task.
Executor* currentExecutor() noexcept;

}  // namespace quorvel
