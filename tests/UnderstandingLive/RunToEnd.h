#pragma once
// Waits for tasks that run on threads of their own until they end. A task still running after
// `patience` has hung: the wait says so instead of handing on a value, and it cancels the task and
// waits for its end first, so that the test never destroys what the task still uses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel::testing {

// What blockingWait gives once the task has ended, or nothing (false for a void task) when it hung and
// has been cancelled and has ended since. A task that does not end even when cancelled keeps using what
// the test holds, so the test cannot go on: the process ends.
template <class T>
auto endedOrCancelled(const TaskHandle<T>& handle, const std::string& what) {
  auto ended = blockingWait(handle, patience);
  if (ended) return ended;
  handle.cancel();
  if (!blockingWait(handle, patience)) {
    std::fprintf(stderr, "%s did not end, even when cancelled\n", what.c_str());
    std::abort();
  }
  return decltype(ended){};
}

// What the task ended with (true for a void task), or nothing when it hung: then the running test has
// failed, saying that `what` did not end, and goes on. For threads of a test, and for tests that must
// end other tasks before they stop.
template <class T>
auto endOf(const TaskHandle<T>& handle, const std::string& what) {
  auto ended = endedOrCancelled(handle, what);
  if (!ended) ADD_FAILURE() << what << " did not end";
  return ended;
}

// What the task ended with. When it hung the test stops there, with an exception that says that
// `what` did not end, so that nothing is asserted about a result that never came.
template <class T>
T awaitEnd(const TaskHandle<T>& handle, const std::string& what) {
  auto ended = endedOrCancelled(handle, what);
  if (!ended) throw std::runtime_error(what + " did not end");
  if constexpr (!std::is_void_v<T>) return std::move(*ended);
}

// Runs a task on a thread of its own to its end, cancelled from the start when asked.
template <class T>
T runToEnd(Task<T> task, bool cancelled = false) {
  SerialExecutor executor("test.task");
  // Holds the executor until the task has been cancelled, so that its first turn already sees it.
  std::promise<void> gate;
  executor.async([opened = gate.get_future().share()] { opened.wait(); });
  auto handle = spawn(executor, std::move(task));
  if (cancelled) {
    handle.cancel();
  }
  gate.set_value();
  return awaitEnd(handle, "the task");
}

}  // namespace quorvel::testing
