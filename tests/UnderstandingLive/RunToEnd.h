#pragma once
// Runs a task on a thread of its own and waits for its result, cancelled from the start when asked.
#include <gtest/gtest.h>

#include <future>
#include <utility>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/RunTask.h"

namespace quorvel::testing {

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
  auto result = blockingWait(handle, patience);
  EXPECT_TRUE(result.has_value()) << "the task did not end";
  return std::move(*result);
}

}  // namespace quorvel::testing
