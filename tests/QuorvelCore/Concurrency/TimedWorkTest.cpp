/*
 * Pins down how TimedWork races a piece of work against a time limit: the caller gets the work's
 * value or, once the limit passes, the fallback. The timing tests spawn perform() on a separate
 * caller executor and wait on the handle, while latches hold the work back so that the outcome
 * does not hang on luck. Overdue work is not cut off: it runs to its end and keeps later work
 * waiting behind it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <latch>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Concurrency/TimedWork.h"
#include "RunTask.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

TEST(TimedWorkTest, MakesItsExecutorsFromTheLabel) {
  TimedWork timedWork("com.example.probe");
  EXPECT_EQ(timedWork.queue().label(), "com.example.probe");
  EXPECT_EQ(timedWork.deadlines().label(), "com.example.probe.deadlines");
  EXPECT_EQ(timedWork.queue().priority(), Priority::userInitiated);
  EXPECT_EQ(timedWork.deadlines().priority(), Priority::userInitiated);
}

TEST(TimedWorkTest, GivesTheWorksValueWhenItEndsInTime) {
  SerialExecutor caller("caller");
  TimedWork timedWork("probe");
  // 1e300 seconds and infinity are beyond any 64-bit count of ticks. Such limits must act as very
  // long ones and not overflow into a fallback that comes at once.
  for (const double timeout : {3600.0, std::numeric_limits<double>::infinity(), 1e300}) {
    auto handle =
        spawn(caller, timedWork.perform(timeout, std::string("fallback"), [] { return std::string("work"); }));
    EXPECT_EQ(testing::endedWith(handle, "the timed work"), "work") << timeout;
  }
}

TEST(TimedWorkTest, GivesTheFallbackWhenTheTimeRunsOutAndLetsTheWorkFinish) {
  SerialExecutor caller("caller");
  // All three count as a limit that has already run out. NaN compares false with everything, so a
  // check such as timeout <= 0 alone would miss it.
  for (const double timeout : {0.0, -1.0, std::nan("")}) {
    TimedWork timedWork("probe");
    std::latch release(1);
    std::promise<int> workEnded;
    auto handle = spawn(caller, timedWork.perform(timeout, -1, [&] {
      release.wait();
      workEnded.set_value(1);
      return 1;
    }));
    // The work waits on this test's latch: whatever came of the wait, the work is let go before the test
    // goes on.
    EXPECT_EQ(blockingWait(handle, patience), -1) << timeout << ": the fallback never came";
    release.count_down();
    // The work holds references to this round's latch and promise, so the round must not end
    // before the work has set its value.
    EXPECT_EQ(workEnded.get_future().get(), 1);
  }
}

TEST(TimedWorkTest, WorkWaitsBehindAnOverdueWorkWithItsOwnLimit) {
  SerialExecutor caller("caller");
  TimedWork timedWork("probe");
  std::latch release(1);
  auto overdue = spawn(caller, timedWork.perform(0.0, -1, [&] {
    release.wait();
    return 1;
  }));
  auto next = spawn(caller, timedWork.perform(3600.0, -2, [] { return 2; }));
  EXPECT_EQ(blockingWait(overdue, patience), -1) << "the fallback never came";
  // The first work still occupies the queue, so the second cannot have run, and its own limit of
  // an hour is far off.
  EXPECT_FALSE(next.isFinished());
  release.count_down();
  EXPECT_EQ(testing::endedWith(next, "the next work"), 2);
}

TEST(TimedWorkTest, DestroyingItNeitherWaitsForTheWorkNorStrandsTheCaller) {
  SerialExecutor caller("caller");
  // The work outlives the test body: it keeps what it waits on.
  auto release = std::make_shared<std::latch>(1);
  auto timedWork = std::make_unique<TimedWork>("probe");
  auto handle = spawn(caller, timedWork->perform(0.0, -1, [release] {
    release->wait();
    return 1;
  }));
  // The latch is still closed here. A destructor that joined the work would hang, since the count
  // goes down only after the fallback has been checked.
  timedWork.reset();
  EXPECT_EQ(testing::endedWith(handle, "the timed work"), -1);
  release->count_down();
}

}  // namespace
}  // namespace quorvel
