#pragma once
// Cancellation as seen from inside a task. Cancelling only requests: the task notices through
// isCancelled(), checkCancellation(), its cancellation handlers and its sleeps, and decides itself how
// to end. Awaited child tasks share their parent's cancellation. Outside a task nothing is cancelled.
#include <optional>
#include <stop_token>
#include <string>
#include <utility>

#include "QuorvelCore/Concurrency/Executor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"

namespace quorvel {

struct Cancelled {
  std::string reason() const;
  bool operator==(const Cancelled&) const = default;
};

bool isCancelled() noexcept;
Expected<void, Cancelled> checkCancellation() noexcept;
// The running task's cancellation, for blocking work that must end when its task is cancelled; one that
// is never requested outside a task.
std::stop_token currentStopToken() noexcept;

// Runs a handler when the running task is cancelled while the handler is installed: once, on the
// thread that cancels, or at once in the constructor when the task already is. Destruction removes the
// handler; when the handler is running on another thread right then, it waits for it to return, so a
// handler must never wait for the task itself. Outside a task the handler never runs.
class CancellationHandler {
 public:
  explicit CancellationHandler(Job handler);
  CancellationHandler(const CancellationHandler&) = delete;
  CancellationHandler& operator=(const CancellationHandler&) = delete;

 private:
  std::optional<std::stop_callback<Job>> callback_;
};

// Awaits `operation` with `handler` installed for as long as it runs.
template <class T>
Task<T> withCancellationHandler(Task<T> operation, Job handler) {
  CancellationHandler installed(std::move(handler));
  co_return co_await std::move(operation);
}

}  // namespace quorvel
