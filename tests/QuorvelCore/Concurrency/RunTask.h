#pragma once
// Helpers that drive tasks to their end in tests.
#include <chrono>
#include <utility>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {

// Long enough for any thread of a loaded machine to get its turn; only bounds a broken test.
inline constexpr std::chrono::seconds patience{20};

// Spawns the task on `executor`, runs the executor until idle and gives what blockingWait gives.
template <class MakeTask>
auto runUntilIdle(ManualExecutor& executor, MakeTask makeTask) {
  auto handle = spawn(executor, std::move(makeTask));
  executor.runUntilIdle();
  return blockingWait(handle, std::chrono::nanoseconds(0));
}

}  // namespace quorvel
