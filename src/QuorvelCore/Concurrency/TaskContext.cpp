/*
 * Holds a per-thread, non-owning pointer to the running task's context, which lives in its
 * coroutine promise; null until one is set.
 */
#include "QuorvelCore/Concurrency/TaskContext.h"

namespace quorvel {
namespace {
thread_local detail::TaskContext* currentContext = nullptr;
}

namespace detail {

TaskContext* currentTaskContext() noexcept { return currentContext; }

void setCurrentTaskContext(TaskContext* context) noexcept { currentContext = context; }

}  // namespace detail

Executor* currentExecutor() noexcept { return currentContext ? currentContext->executor : nullptr; }

}  // namespace quorvel
