#pragma once
// Runs a task on a thread of its own to its end, for the live readers' and recognisers' tests.
#include <future>
#include <utility>

#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Support/TaskEnd.h"

namespace quorvel::testing {

// Cancelled from the start when asked. A task that hangs stops the test as endedWith says.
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
  return endedWith(handle, "the task");
}

}  // namespace quorvel::testing
