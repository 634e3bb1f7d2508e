/*
 * Checks when a spawned task starts, where an awaited one runs, how results and exceptions travel,
 * and on which executor a task goes on after a suspension. Most tests step one or two
 * ManualExecutors by hand on the test thread, so the logs and job counts are exact. A stored
 * continuation stands for work that ends later, and its resume queues the task on the executor it
 * was suspended on. The last test uses real threads and counts returns to the wrong one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Assertions.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/Cancellation.h"
#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "RunTask.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

Task<int> twice(int value) { co_return 2 * value; }

Task<int> failing() {
  throw std::runtime_error("broken");
  // Never reached, but without it this would be an ordinary function that throws at the call,
  // before there is a task to await.
  co_return 0;
}

TEST(TaskTest, SpawnedTaskBeginsOnTheExecutorsNextTurn) {
  ManualExecutor main;
  std::vector<std::string> log;
  auto handle = spawn(main, [&]() -> Task<void> {
    log.push_back("task");
    spawn(main, [&]() -> Task<void> {
      log.push_back("child");
      co_return;
    });
    log.push_back("after inner spawn");
    co_return;
  });
  log.push_back("after spawn");
  // The inner task is not queued yet: that happens while the outer one runs, so "child" comes
  // after the rest of the outer body.
  EXPECT_EQ(main.pendingCount(), 1U);
  main.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"after spawn", "task", "after inner spawn", "child"}));
  EXPECT_TRUE(handle.isFinished());
}

TEST(TaskTest, AwaitedTasksRunInlineOnTheAwaitersExecutorAndNest) {
  ManualExecutor main;
  Executor* childExecutor = nullptr;
  auto result = runUntilIdle(main, [&]() -> Task<int> {
    // The lambda is a temporary, and its captures last until the end of this full expression,
    // which includes the await. Keeping the task and awaiting it in a later statement would leave
    // it with dangling captures.
    const int inner = co_await [&]() -> Task<int> {
      childExecutor = currentExecutor();
      co_return co_await twice(5) + 1;
    }();
    co_return inner + co_await twice(1);
  });
  // `inner` is 2 * 5 + 1 = 11, and twice(1) adds 2.
  EXPECT_EQ(result, 13);
  EXPECT_EQ(childExecutor, &main);
}

TEST(TaskTest, AnEscapingExceptionIsRethrownAtTheAwaiter) {
  ManualExecutor main;
  std::string caught;
  runUntilIdle(main, [&]() -> Task<void> {
    try {
      co_await failing();
    } catch (const std::runtime_error& error) {
      caught = error.what();
    }
  });
  EXPECT_EQ(caught, "broken");

  // Here spawn gets a task instead of a function that makes one. No task awaits it, so the
  // exception stays with the handle until blockingWait rethrows it.
  auto handle = spawn(main, failing());
  main.runUntilIdle();
  EXPECT_THROW(blockingWait(handle, std::chrono::nanoseconds(0)), std::runtime_error);
}

TEST(TaskTest, AwaitingATaskTwiceIsABug) {
  // The rule is enforced by an assertion, so without assertions there is no death to expect.
  if (!assertionsOn) GTEST_SKIP() << "assertions are off in this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ManualExecutor main;
  auto awaitTwice = []() -> Task<void> {
    Task<int> child = twice(1);
    co_await child;
    co_await child;
  };
  EXPECT_DEATH(runUntilIdle(main, awaitTwice), "awaited at most once");
}

TEST(TaskTest, SeveralPartiesAwaitOneHandle) {
  ManualExecutor main;
  std::shared_ptr<Continuation<int>> release;
  auto producer = spawn(main, [&]() -> Task<int> {
    co_return co_await withContinuation<int>(
        [&](Continuation<int> c) { release = std::make_shared<Continuation<int>>(c); });
  });
  std::vector<int> received;
  auto awaitProducer = [&]() -> Task<void> { received.push_back(co_await producer.value()); };
  spawn(main, awaitProducer);
  spawn(main, awaitProducer);
  // Leaves the producer suspended in its continuation and both awaiters suspended on its handle.
  main.runUntilIdle();
  EXPECT_TRUE(received.empty());

  release->resume(7);
  main.runUntilIdle();
  EXPECT_EQ(received, (std::vector<int>{7, 7}));

  // A finished task's result comes at once, within the awaiter's turn.
  spawn(main, awaitProducer);
  EXPECT_EQ(main.runUntilIdle(), 1U);
  EXPECT_EQ(received, (std::vector<int>{7, 7, 7}));
}

TEST(TaskTest, DroppingEveryHandleNeitherCancelsNorStopsTheTask) {
  ManualExecutor main;
  std::shared_ptr<Continuation<>> release;
  // Starts as true, so the false expected below can only have been written by the task.
  bool cancelledSeen = true;
  bool finished = false;
  // The returned handle is dropped at once; from here on nothing in the test refers to the task
  // except `release`.
  spawn(main, [&]() -> Task<void> {
    co_await withContinuation([&](Continuation<> c) { release = std::make_shared<Continuation<>>(c); });
    cancelledSeen = isCancelled();
    finished = true;
  });
  main.runUntilIdle();
  release->resume();
  main.runUntilIdle();
  EXPECT_TRUE(finished);
  EXPECT_FALSE(cancelledSeen);
}

TEST(TaskTest, AnUnstartedTaskIsFreedWhenItsExecutorGoesAway) {
  auto witness = std::make_shared<int>(0);
  {
    ManualExecutor main;
    spawn(main, [witness]() -> Task<void> { co_return; });
  }
  // The one reference left is the test's own; the copy captured for the task went with main.
  EXPECT_EQ(witness.use_count(), 1);
}

TEST(TaskTest, RunOnRunsOnTheActorAndResumesTheCallerOnItsOwnExecutor) {
  ManualExecutor main;
  ManualExecutor actor;
  std::vector<std::string> log;
  auto describe = [&](const std::string& step) {
    // Both executors run on the test thread, so thread ids could not tell them apart;
    // currentExecutor() can.
    log.push_back(step + (currentExecutor() == &main ? "@main" : currentExecutor() == &actor ? "@actor" : "@?"));
  };
  auto handle = spawn(main, [&]() -> Task<int> {
    describe("caller");
    const int fromTask = co_await runOn(actor, [&]() -> Task<int> {
      describe("task");
      co_return co_await twice(2);
    });
    describe("after task");
    const int fromFunction = co_await runOn(actor, [&] {
      describe("function");
      return 10;
    });
    describe("after function");
    co_return fromTask + fromFunction;
  });

  // main stops at the first runOn, whose job now waits on actor. Each further hop needs a run of
  // the executor it lands on.
  main.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"caller@main"}));
  actor.runUntilIdle();
  EXPECT_EQ(log.back(), "task@actor");
  EXPECT_FALSE(handle.isFinished());
  // Resumes the caller, which sends the function to actor; actor runs it, and the last run of main
  // takes the result back: 4 + 10 = 14.
  main.runUntilIdle();
  actor.runUntilIdle();
  main.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"caller@main", "task@actor", "after task@main", "function@actor",
                                           "after function@main"}));
  EXPECT_EQ(blockingWait(handle, std::chrono::nanoseconds(0)), 14);
}

TEST(TaskTest, AnActorIsReentrantAtEveryAwait) {
  ManualExecutor main;
  ManualExecutor actor;
  int actorState = 0;
  std::shared_ptr<Continuation<>> release;
  int seenAfterAwait = -1;
  spawn(main, [&]() -> Task<void> {
    co_await runOn(actor, [&]() -> Task<void> {
      actorState = 1;
      // While this job is suspended the actor is free, so the second task's job gets in and sets
      // actorState to 2. Code on an actor cannot count on its state staying the same across an
      // await.
      co_await withContinuation([&](Continuation<> c) { release = std::make_shared<Continuation<>>(c); });
      seenAfterAwait = actorState;
    });
  });
  spawn(main, [&]() -> Task<void> { co_await runOn(actor, [&] { actorState = 2; }); });
  main.runUntilIdle();
  actor.runUntilIdle();
  EXPECT_EQ(actorState, 2);

  release->resume();
  // The suspended part belongs to actor, so running main here would not move it.
  actor.runUntilIdle();
  EXPECT_EQ(seenAfterAwait, 2);
  // Lets the outer tasks finish, which were waiting on main for their jobs on the actor.
  main.runUntilIdle();
}

TEST(TaskTest, ATaskResumesOnItsExecutorWhateverThreadCompletedTheWait) {
  ManualExecutor main;
  const auto testThread = std::this_thread::get_id();
  std::thread::id resumedOn;
  Executor* resumedExecutor = nullptr;
  std::shared_ptr<Continuation<int>> pending;
  spawn(main, [&]() -> Task<void> {
    const int value =
        co_await withContinuation<int>([&](Continuation<int> c) { pending = std::make_shared<Continuation<int>>(c); });
    EXPECT_EQ(value, 1);
    resumedOn = std::this_thread::get_id();
    resumedExecutor = currentExecutor();
  });
  main.runUntilIdle();
  std::thread([pending] { pending->resume(1); }).join();
  // The other thread has come and gone, yet the task has not moved: its resume only queued a job
  // on main.
  EXPECT_EQ(resumedExecutor, nullptr);
  main.runUntilIdle();
  EXPECT_EQ(resumedOn, testThread);
  EXPECT_EQ(resumedExecutor, &main);
}

TEST(TaskTest, AffinityHoldsOnThreadsUnderRacingCompletions) {
  SerialExecutor serial("affinity");
  // Taken once as the reference for every round, as the executor keeps one thread for its jobs.
  const auto serialThread = serial.sync([] { return std::this_thread::get_id(); });
  constexpr int rounds = 200;
  auto handle = spawn(serial, [&]() -> Task<int> {
    int wrongThread = 0;
    for (int round = 0; round < rounds; ++round) {
      // The pool may resume before, during or after the suspension settles.
      const int value = co_await withContinuation<int>(
          [round](Continuation<int> c) { globalExecutor().enqueue([c, round] { c.resume(round); }); });
      EXPECT_EQ(value, round);
      // Sends an empty job through the pool, which gives each round a second return from another
      // thread.
      co_await runOn(globalExecutor(), [] {});
      // Checks the thread itself as well as what the executor reports, so neither alone can hide a
      // wrong return.
      if (std::this_thread::get_id() != serialThread || !serial.isCurrent()) {
        ++wrongThread;
      }
    }
    co_return wrongThread;
  });
  EXPECT_EQ(testing::endedWith(handle, "the racing task"), 0);
}

}  // namespace
}  // namespace quorvel
