/*
 * Checks how a cancellation request reaches a task: through isCancelled and checkCancellation, by
 * ending its sleep early, and by calling its handlers. Most tests drive the task on a
 * ManualExecutor, which runs jobs when the test says so, and hold it suspended with a stored
 * continuation or a long sleep. That places the cancel between two known steps, and the next
 * runUntilIdle shows what the task made of it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Sleep.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "RunTask.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(CancellationTest, CancellingOnlyRequestsAndTheTaskSeesIt) {
  ManualExecutor main;
  std::shared_ptr<Continuation<>> release;
  std::vector<bool> seen;
  auto handle = spawn(main, [&]() -> Task<void> {
    seen.push_back(isCancelled());
    co_await withContinuation([&](Continuation<> c) { release = std::make_shared<Continuation<>>(c); });
    seen.push_back(isCancelled());
    seen.push_back(!checkCancellation().has_value());
  });
  // Takes the task to its await, which records the first false and fills `release`.
  main.runUntilIdle();
  handle.cancel();
  EXPECT_TRUE(handle.isCancelled());
  EXPECT_FALSE(handle.isFinished());

  // The cancel did not wake the task; this resume queues it, and the last two entries of `seen`
  // come from the run that follows.
  release->resume();
  main.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<bool>{false, true, true}));
  // Asked from the test body, which is not part of the cancelled task.
  EXPECT_FALSE(isCancelled());
  EXPECT_EQ(checkCancellation().error().reason(), "The task was cancelled.");
}

TEST(CancellationTest, AwaitedChildrenShareCancellationButSpawnedTasksDoNot) {
  ManualExecutor main;
  ManualExecutor actor;
  std::vector<bool> seen;
  auto handle = spawn(main, [&]() -> Task<void> {
    co_await [&]() -> Task<void> {
      seen.push_back(isCancelled());
      co_return;
    }();
    co_await runOn(actor, [&] { seen.push_back(isCancelled()); });
    co_await spawn(main, [&]() -> Task<void> {
      seen.push_back(isCancelled());
      co_return;
    }).value();
  });
  // The cancel comes before the first turn, yet the body still runs: a request does not keep a
  // task from starting.
  handle.cancel();
  // The work hops between the executors, so one run of each is not enough: main sends a job to
  // actor, whose end queues the caller on main again. The loop stops after a round in which
  // neither ran a job.
  while (main.runUntilIdle() + actor.runUntilIdle() > 0) {
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, true, false}));
}

TEST(CancellationTest, CancellationEndsTheSleepOfAnAwaitedChild) {
  ManualExecutor main;
  std::vector<bool> outcomes;
  auto handle = spawn(main, [&]() -> Task<void> {
    // The child is awaited, not spawned, so cancelling the parent's handle reaches the sleep
    // inside it.
    co_await [&]() -> Task<void> { outcomes.push_back(co_await sleep(1h) == unexpected(Cancelled{})); }();
    // Already cancelled: the sleep ends at once.
    outcomes.push_back(co_await sleep<HostClock>(1h) == unexpected(Cancelled{}));
  });
  main.runUntilIdle();
  EXPECT_TRUE(outcomes.empty());

  // The cancelling thread queues the resumption; the task goes on on its own executor.
  std::thread([handle] { handle.cancel(); }).join();
  main.runUntilIdle();
  EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
  EXPECT_TRUE(handle.isFinished());
}

TEST(CancellationTest, ASleepThatRunsOutSucceedsOnTheTasksExecutor) {
  SerialExecutor serial("sleeper");
  auto handle = spawn(serial, [&]() -> Task<bool> {
    const auto continuousStart = ContinuousClock::now();
    // Each sleep is measured on the clock it sleeps by. It may last longer than 5 ms, but not
    // less.
    const bool continuousSlept = (co_await sleep(5ms)).has_value() && ContinuousClock::now() - continuousStart >= 5ms;
    const auto hostStart = HostClock::now();
    const bool hostSlept = (co_await sleep<HostClock>(5ms)).has_value() && HostClock::now() - hostStart >= 5ms;
    // Evaluated after both sleeps, so it shows that the task came back to its own executor.
    co_return continuousSlept&& hostSlept&& serial.isCurrent();
  });
  EXPECT_TRUE(testing::endedWith(handle, "the sleeping task"));
}

TEST(CancellationTest, ASleepBeyondTheClocksRangeLastsUntilCancelled) {
  ManualExecutor main;
  std::optional<bool> cancelled;
  auto endless = spawn(main, [&]() -> Task<void> {
    // The current time plus nanoseconds::max() is more than a signed 64-bit count of nanoseconds
    // can hold.
    cancelled = co_await sleep(std::chrono::nanoseconds::max()) == unexpected(Cancelled{});
  });
  main.runUntilIdle();
  // Due timers run in deadline order: a deadline that wrapped around into the past would have
  // fired before this short sleep ends.
  SerialExecutor serial("short sleeper");
  EXPECT_TRUE(testing::endedWith(spawn(serial, []() -> Task<bool> { co_return (co_await sleep(1ms)).has_value(); }),
                                 "the short sleep"));
  // A sleep that had ended would only have queued the task on main, so main has to run before the
  // next check can tell.
  main.runUntilIdle();
  // Asks whether the optional is empty, not what bool it holds: the long sleep has not returned.
  EXPECT_FALSE(cancelled);

  endless.cancel();
  main.runUntilIdle();
  EXPECT_EQ(cancelled, true);
}

TEST(CancellationTest, AHandlerRunsOnceOnTheCancellingThread) {
  ManualExecutor main;
  std::shared_ptr<Continuation<>> release;
  std::atomic<int> calls = 0;
  std::thread::id handlerThread;
  auto handle = spawn(main, [&]() -> Task<void> {
    // Lives in the task's frame across the await, so it is still registered when the cancel
    // arrives.
    CancellationHandler handler([&] {
      ++calls;
      handlerThread = std::this_thread::get_id();
    });
    co_await withContinuation([&](Continuation<> c) { release = std::make_shared<Continuation<>>(c); });
  });
  main.runUntilIdle();
  std::thread::id cancellingThread;
  std::thread([&] {
    cancellingThread = std::this_thread::get_id();
    handle.cancel();
    // The repeated request finds the task already cancelled, so `calls` stays at 1.
    handle.cancel();
  }).join();
  EXPECT_EQ(calls.load(), 1);
  // Both ids are plain variables written on the other thread; the join orders those writes before
  // this read.
  EXPECT_EQ(handlerThread, cancellingThread);
  release->resume();
  main.runUntilIdle();
  EXPECT_TRUE(handle.isFinished());
}

TEST(CancellationTest, AHandlerRunsAtOnceWhenAlreadyCancelledAndNeverAfterRemoval) {
  ManualExecutor main;
  std::vector<std::string> log;
  std::shared_ptr<Continuation<>> release;
  auto handle = spawn(main, [&]() -> Task<void> {
    {
      // Leaves its scope while the task is not yet cancelled, so its entry has to be missing from
      // the log.
      CancellationHandler removed([&] { log.push_back("removed handler"); });
    }
    co_await withContinuation([&](Continuation<> c) { release = std::make_shared<Continuation<>>(c); });
    // The task is cancelled by the time it gets here, so the handler is called on registration,
    // ahead of the operation's body. The operation runs all the same, which gives the order "late
    // handler", "operation".
    co_await withCancellationHandler(
        [&]() -> Task<void> {
          log.push_back("operation");
          co_return;
        }(),
        [&] { log.push_back("late handler"); });
  });
  main.runUntilIdle();
  handle.cancel();
  release->resume();
  main.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"late handler", "operation"}));

  // Outside a task nothing is ever cancelled.
  CancellationHandler outside([&] { log.push_back("outside"); });
  EXPECT_EQ(log.size(), 2U);
}

}  // namespace
}  // namespace quorvel
