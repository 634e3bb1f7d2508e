/*
 * Checks how blockingWait reports the end of a task that a SerialExecutor runs: its value, the
 * exception it threw, or nullopt once the timeout has passed. The test thread blocks while the
 * executor's thread works, so a promise and a stored continuation settle how far the task has come
 * before each wait.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>

#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "RunTask.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(BlockingWaitTest, GivesTheResultOfATaskThatFinishesInTime) {
  SerialExecutor serial("worker");
  auto valued = spawn(serial, []() -> Task<int> { co_return 4; });
  auto empty = spawn(serial, []() -> Task<void> { co_return; });
  EXPECT_EQ(blockingWait(valued, patience), 4);
  EXPECT_TRUE(blockingWait(empty, patience));
  // Finished already: no wait at all.
  EXPECT_EQ(blockingWait(valued, 0ns), 4);

  auto failing = spawn(serial, []() -> Task<int> {
    throw std::logic_error("bad");
    // Never reached, but it makes the lambda a coroutine, so the throw happens inside the task.
    co_return 0;
  });
  EXPECT_THROW(blockingWait(failing, patience), std::logic_error);
}

TEST(BlockingWaitTest, GivesUpAtTheDeadlineAndLeavesTheTaskRunning) {
  SerialExecutor serial("worker");
  std::shared_ptr<Continuation<int>> release;
  std::promise<void> suspended;
  auto handle = spawn(serial, [&]() -> Task<int> {
    co_return co_await withContinuation<int>([&](Continuation<int> c) {
      release = std::make_shared<Continuation<int>>(c);
      suspended.set_value();
    });
  });
  // Until the callback has run, `release` is empty and the task may not have reached its
  // suspension.
  suspended.get_future().wait();
  EXPECT_EQ(blockingWait(handle, 10ms), std::nullopt);
  EXPECT_EQ(blockingWait(handle, -1s), std::nullopt);
  EXPECT_FALSE(handle.isFinished());

  // The timeouts above did not use up the handle: the same one still gives the value.
  release->resume(9);
  EXPECT_EQ(blockingWait(handle, patience), 9);
}

}  // namespace
}  // namespace quorvel
