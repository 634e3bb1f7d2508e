#pragma once
// Helpers that drive tasks to their end in tests.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Eventually.h"
#include "Support/Patience.h"

namespace quorvel {

using testing::patience;

// Spawns the task on `executor`, runs the executor until idle and gives what blockingWait gives.
template <class MakeTask>
auto runUntilIdle(ManualExecutor& executor, MakeTask makeTask) {
  auto handle = spawn(executor, std::move(makeTask));
  executor.runUntilIdle();
  return blockingWait(handle, std::chrono::nanoseconds(0));
}

namespace testing {

// What a task on another thread ended with, however long a loaded machine takes. A task still running
// after the patience has hung: the test fails saying that `what` did not end, the task is cancelled and
// waited for, so that nothing it still uses is destroyed under it, and the test stops there with an
// exception instead of going on to results that never came.
template <class T>
T endedWith(const TaskHandle<T>& handle, std::string_view what) {
  if constexpr (std::is_void_v<T>) {
    if (blockingWait(handle, patience)) return;
  } else {
    if (std::optional<T> result = blockingWait(handle, patience)) return std::move(*result);
  }
  ADD_FAILURE() << what << " did not end: it hangs";
  handle.cancel();
  while (!eventually([&] { return handle.isFinished(); })) {
  }
  throw std::runtime_error(std::string(what) + " did not end");
}

}  // namespace testing
}  // namespace quorvel
