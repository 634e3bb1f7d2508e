/*
 * Tests two countdown clocks whose sleeps end either in success or in Cancelled. The system clock
 * is tried with cancelled sleeps and with durations that have no length. The manual clock stands
 * still until a test advances it, so a sleep is begun first, the clock is moved, and the executor
 * is run to let the woken task finish.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "CaptureBar/Clock/SystemCountdownClock.h"
#include "CaptureBar/Doubles/ManualCountdownClock.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/RunTask.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

using Slept = Expected<void, Cancelled>;

// A zero wait collects an outcome that is already there, so callers run the executor until the
// task has ended.
Slept outcomeOf(const TaskHandle<Slept>& handle) {
  EXPECT_TRUE(handle.isFinished());
  return *blockingWait(handle, std::chrono::nanoseconds(0));
}

TEST(SystemCountdownClock, FailsAtOnceForACancelledTask) {
  ManualExecutor main;
  SystemCountdownClock clock;

  const auto alreadyCancelled = spawn(main, clock.sleep(3600));
  // Cancelled before the executor first runs, so the hour never starts to count.
  alreadyCancelled.cancel();
  // An endless sleep can end here by cancellation alone.
  const auto cancelledWhileAsleep = spawn(main, clock.sleep(std::numeric_limits<double>::infinity()));
  main.runUntilIdle();
  EXPECT_FALSE(cancelledWhileAsleep.isFinished());
  cancelledWhileAsleep.cancel();
  main.runUntilIdle();

  EXPECT_EQ(outcomeOf(alreadyCancelled), unexpected(Cancelled{}));
  EXPECT_EQ(outcomeOf(cancelledWhileAsleep), unexpected(Cancelled{}));
}

TEST(SystemCountdownClock, DurationsWithoutLengthDoNotWait) {
  SerialExecutor executor("clock test");
  SystemCountdownClock clock;
  // NaN compares false with any number, so a test for "zero or less" would not catch it.
  for (const double seconds : {0.0, -5.0, std::nan(""), -std::numeric_limits<double>::infinity()}) {
    const auto handle = spawn(executor, clock.sleep(seconds));
    EXPECT_EQ(testing::endedWith(handle, "the sleep"), Slept()) << seconds;
  }
}

class ManualCountdownClockTest : public ::testing::Test {
 protected:
  // Running the executor at once puts the sleeper on the clock before the test advances it.
  TaskHandle<Slept> sleep(double seconds) {
    auto handle = spawn(main, clock.sleep(seconds));
    main.runUntilIdle();
    return handle;
  }
  void advance(double seconds) {
    clock.advance(seconds);
    main.runUntilIdle();
  }

  ManualExecutor main;
  ManualCountdownClock clock;
};

TEST_F(ManualCountdownClockTest, WakesASleepWhenTheClockReachesItsDeadline) {
  const auto two = sleep(2);
  advance(1);
  EXPECT_FALSE(two.isFinished());
  EXPECT_EQ(clock.sleeperCount(), 1U);
  advance(1);
  EXPECT_EQ(outcomeOf(two), Slept());

  const auto none = sleep(0);
  EXPECT_FALSE(none.isFinished());
  // The deadline of a zero sleep is the present time, yet it takes an advance, even by 0, to wake
  // it.
  advance(0);
  EXPECT_EQ(outcomeOf(none), Slept());

  const auto one = sleep(1);
  const auto three = sleep(3);
  // The clock goes from 2 to 7 in one step and passes both deadlines, 3 and 5.
  advance(5);
  EXPECT_TRUE(one.isFinished() && three.isFinished());
  EXPECT_EQ(clock.requestedSleeps(), (std::vector<double>{2, 0, 1, 3}));
  EXPECT_EQ(clock.now(), 7);
}

TEST_F(ManualCountdownClockTest, ACancelledSleepFailsAndLeavesNoSleeper) {
  const auto asleep = sleep(10);
  asleep.cancel();
  main.runUntilIdle();
  EXPECT_EQ(outcomeOf(asleep), unexpected(Cancelled{}));
  EXPECT_EQ(clock.sleeperCount(), 0U);

  // Spawned without the helper, so that the cancellation comes before the first run. The request
  // of 4 is recorded all the same.
  const auto cancelledFirst = spawn(main, clock.sleep(4));
  cancelledFirst.cancel();
  main.runUntilIdle();
  EXPECT_EQ(outcomeOf(cancelledFirst), unexpected(Cancelled{}));
  EXPECT_EQ(clock.sleeperCount(), 0U);
  EXPECT_EQ(clock.requestedSleeps(), (std::vector<double>{10, 4}));
}

}  // namespace
}  // namespace quorvel
