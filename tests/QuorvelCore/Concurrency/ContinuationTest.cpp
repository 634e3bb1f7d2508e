/*
 * Checks the ways a task suspended in withContinuation comes back: a resume inside the callback, a
 * later resume, or the loss of the last copy of its continuation. With a ManualExecutor, the
 * number of jobs run or pending tells whether the task went on in the same turn or was queued
 * again. The last tests cover ResumeOnce, which accepts repeated resumes, also from racing
 * threads, and lets the first one through.
 */
#include <gtest/gtest.h>

#include <barrier>
#include <cstddef>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/Continuation.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/ResumeOnce.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "RunTask.h"

namespace quorvel {
namespace {

TEST(ContinuationTest, AResumeInsideTheCallbackGoesOnWithinTheSameTurn) {
  ManualExecutor main;
  auto handle = spawn(main, []() -> Task<std::string> {
    co_return co_await withContinuation<std::string>([](Continuation<std::string> c) { c.resume("at once"); });
  });
  // One job covers the whole task: its start, the callback, the resume and the return.
  EXPECT_EQ(main.runUntilIdle(), 1U);
  // The timeout is zero because waiting could not help: main runs jobs only when this thread tells
  // it to.
  EXPECT_EQ(blockingWait(handle, std::chrono::nanoseconds(0)), "at once");
}

TEST(ContinuationTest, ALaterResumeQueuesTheTaskOnItsExecutor) {
  ManualExecutor main;
  std::optional<Continuation<int>> held;
  auto handle = spawn(
      main, [&]() -> Task<int> { co_return co_await withContinuation<int>([&](Continuation<int> c) { held = c; }); });
  main.runUntilIdle();
  held->resume(3);
  EXPECT_FALSE(handle.isFinished());
  // The resume has added one job to main and nothing more; the task moves on in the next run.
  EXPECT_EQ(main.pendingCount(), 1U);
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(handle, std::chrono::nanoseconds(0)), 3);
}

TEST(ContinuationTest, ASecondResumeIsABugThatIsOtherwiseIgnored) {
  // This style runs the test program anew for the death test instead of relying on a bare fork,
  // which copies only the forking thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ManualExecutor main;
  std::optional<Continuation<int>> held;
  auto handle = spawn(
      main, [&]() -> Task<int> { co_return co_await withContinuation<int>([&](Continuation<int> c) { held = c; }); });
  main.runUntilIdle();
  held->resume(1);
  // Death is expected only in builds without NDEBUG. With NDEBUG the statement runs in this
  // process, so the second resume really takes place, and the checks below show that it neither
  // queued a second job nor replaced the value 1.
  EXPECT_DEBUG_DEATH(held->resume(2), "resumed once");
  EXPECT_EQ(main.runUntilIdle(), 1U);
  EXPECT_EQ(blockingWait(handle, std::chrono::nanoseconds(0)), 1);
}

struct DroppingCase {
  std::string name;
  // Copies of the continuation kept past the callback.
  std::size_t copiesKept;
  // Resumes the first kept copy before any is dropped, so it needs copiesKept to be at least 1.
  bool resumes;
  // What the task returns; "abandoned" also means that the message on standard error is expected.
  std::string outcome;
};

// A continuation nobody resumes would leave its task suspended for good: the last copy to go resumes
// it with AbandonedContinuation and says so once on standard error.
TEST(ContinuationTest, TheLastCopyDroppedUnresumedResumesTheTaskWithAnError) {
  const std::vector<DroppingCase> cases = {
      {"dropped inside the callback", 0, false, "abandoned"},
      {"kept, then dropped", 2, false, "abandoned"},
      {"kept, resumed, then dropped", 2, true, "resumed with 4"},
  };
  for (const DroppingCase& test : cases) {
    SCOPED_TRACE(test.name);
    ManualExecutor main;
    std::vector<Continuation<int>> kept;
    auto handle = spawn(main, [&]() -> Task<std::string> {
      try {
        // With copiesKept 0 the list stays empty and no copy outlives the callback.
        const int value = co_await withContinuation<int>([&](Continuation<int> c) { kept.assign(test.copiesKept, c); });
        co_return "resumed with " + std::to_string(value);
      } catch (const AbandonedContinuation&) {
        co_return "abandoned";
      }
    });
    ::testing::internal::CaptureStderr();
    // The capture has to be on by now: with no copy kept, the message is written during this first
    // run.
    main.runUntilIdle();
    if (test.resumes) kept.front().resume(4);
    if (!kept.empty()) {
      kept.pop_back();
      main.runUntilIdle();
      // One of the two copies is left here. Unresumed, the task must still be suspended; resumed,
      // it has already finished.
      EXPECT_EQ(handle.isFinished(), test.resumes) << "only the last copy counts";
      kept.clear();
    }
    main.runUntilIdle();
    const std::string reported = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(blockingWait(handle, std::chrono::nanoseconds(0)), test.outcome);
    const bool abandoned = test.outcome == "abandoned";
    EXPECT_EQ(reported, abandoned ? "A continuation was dropped without being resumed; its task goes on with "
                                    "AbandonedContinuation.\n"
                                  : "");
  }
}

TEST(ContinuationTest, ResumeOnceLetsTheFirstOfManyRacingThreadsThrough) {
  constexpr int racers = 8;
  constexpr int rounds = 100;
  SerialExecutor serial("racing");
  std::shared_ptr<ResumeOnce<int>> guard;
  // The test thread takes part in both barriers, hence the extra one. `start` opens a round once
  // `guard` is set, and `done` closes it once no racer uses `guard` any more, so the next round
  // can replace it without a lock.
  std::barrier start(racers + 1);
  std::barrier done(racers + 1);
  // Declared after the barriers and `guard`, so the threads are joined before anything they use is
  // destroyed.
  std::vector<std::jthread> threads;
  for (int racer = 0; racer < racers; ++racer) {
    threads.emplace_back([&, racer] {
      for (int round = 0; round < rounds; ++round) {
        start.arrive_and_wait();
        guard->resume(racer);
        done.arrive_and_wait();
      }
    });
  }
  for (int round = 0; round < rounds; ++round) {
    std::promise<void> suspending;
    int resumptions = 0;
    auto handle = spawn(serial, [&]() -> Task<int> {
      const int winner = co_await withContinuation<int>([&](Continuation<int> c) {
        guard = std::make_shared<ResumeOnce<int>>(std::move(c));
        suspending.set_value();
      });
      ++resumptions;
      co_return winner;
    });
    // The racers may not start before `guard` holds this round's continuation.
    suspending.get_future().wait();
    start.arrive_and_wait();
    const std::optional<int> winner = blockingWait(handle, patience);
    done.arrive_and_wait();
    ASSERT_TRUE(winner.has_value()) << "the round did not end";
    EXPECT_GE(*winner, 0);
    EXPECT_LT(*winner, racers);
    // Every racer has passed its resume by now, so a second resumption would already be queued
    // ahead of this sync. Reading the counter on the serial thread also keeps it to the thread
    // that writes it.
    EXPECT_EQ(serial.sync([&] { return resumptions; }), 1);
  }
}

TEST(ContinuationTest, ResumeOnceOfVoidResumesOnce) {
  ManualExecutor main;
  std::shared_ptr<ResumeOnce<>> guard;
  int resumptions = 0;
  spawn(main, [&]() -> Task<void> {
    co_await withContinuation([&](Continuation<> c) { guard = std::make_shared<ResumeOnce<>>(std::move(c)); });
    ++resumptions;
  });
  main.runUntilIdle();
  guard->resume();
  // On a bare Continuation this would be a bug; the guard drops it, and the task goes on once.
  guard->resume();
  main.runUntilIdle();
  EXPECT_EQ(resumptions, 1);
}

}  // namespace
}  // namespace quorvel
