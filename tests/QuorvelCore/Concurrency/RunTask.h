#pragma once
// Helpers that drive tasks to their end in tests.
#include <chrono>
#include <utility>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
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

}  // namespace quorvel
