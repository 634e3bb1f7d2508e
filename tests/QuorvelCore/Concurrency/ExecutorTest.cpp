/*
 * Checks the order, thread and lifetime rules of three kinds of executor: ManualExecutor, run by
 * the test thread, SerialExecutor with a thread of its own, and the shared pools behind
 * globalExecutor. Jobs write what they see into locals of the test, so a sync, a latch, a future
 * or the executor's destructor has to wait for them before the test reads the result. Some tests
 * hold a thread on purpose, so that all jobs are queued before the first can run.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/Clocks.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "QuorvelCore/Concurrency/TimerService.h"
#include "RunTask.h"

namespace quorvel {
namespace {

using namespace std::chrono_literals;

TEST(ManualExecutorTest, RunsJobsInOrderIncludingThoseTheyEnqueue) {
  ManualExecutor executor;
  std::vector<int> order;
  executor.enqueue([&] {
    order.push_back(1);
    executor.enqueue([&] { order.push_back(3); });
  });
  executor.enqueue([&] {
    order.push_back(2);
    EXPECT_TRUE(executor.isCurrent());
  });
  // Enqueuing alone runs nothing, not even on the thread that will run the jobs.
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(executor.pendingCount(), 2U);

  EXPECT_TRUE(executor.runOne());
  // Still two: the first job is gone, but it has put another one behind the second.
  EXPECT_EQ(executor.pendingCount(), 2U);
  EXPECT_EQ(executor.runUntilIdle(), 2U);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(executor.runOne());
  EXPECT_FALSE(executor.isCurrent());
}

// A task still queued at the end holds the last feed of a stream: dropping it ends the stream, whose
// termination handler enqueues once more on the executor being destroyed.
TEST(ManualExecutorTest, AJobEnqueuedWhileQueuedJobsAreDroppedIsDroppedToo) {
  auto [stream, feed] = AsyncStream<int>::make();
  std::weak_ptr<int> lateJobCapture;
  {
    ManualExecutor main;
    auto capture = std::make_shared<int>(0);
    lateJobCapture = capture;
    // After the reset below, this handler holds the only reference to the int and copies it into
    // the job it enqueues. If that late job were left behind undestroyed, the weak pointer would
    // not expire.
    feed.setOnTermination([&main, capture](StreamTermination) { main.enqueue([capture] {}); });
    capture.reset();
    // main never runs, so the task goes unstarted and takes the captured feed with it.
    spawn(main, [feed = std::move(feed)]() -> Task<void> {
      feed.yield(1);
      co_return;
    });
  }
  EXPECT_TRUE(lateJobCapture.expired());
}

TEST(SerialExecutorTest, RunsJobsOneAtATimeInEnqueueOrder) {
  SerialExecutor serial("fifo");
  std::vector<int> order;
  // A plain int is enough, as the jobs do not overlap and the sync orders them before the test's
  // reads.
  int running = 0;
  bool overlapped = false;
  for (int i = 0; i < 500; ++i) {
    serial.async([&, i] {
      overlapped = overlapped || ++running > 1;
      order.push_back(i);
      --running;
    });
  }
  // Queued behind the 500 jobs, so its return means that they have all run.
  serial.sync([] {});
  ASSERT_EQ(order.size(), 500U);
  for (int i = 0; i < 500; ++i) {
    EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  }
  EXPECT_FALSE(overlapped);
}

TEST(SerialExecutorTest, SyncGivesTheValueRethrowsAndRunsInlineOnItsOwnThread) {
  SerialExecutor serial("sync");
  EXPECT_EQ(serial.sync([] { return 5; }), 5);
  EXPECT_THROW(serial.sync([]() -> int { throw std::runtime_error("no"); }), std::runtime_error);
  EXPECT_FALSE(serial.isCurrent());

  const auto [outer, inner] = serial.sync([&] {
    // Queued behind this job, an inner sync would never run: it has to run at once.
    return std::pair{std::this_thread::get_id(), serial.sync([] { return std::this_thread::get_id(); })};
  });
  EXPECT_EQ(outer, inner);
  EXPECT_NE(outer, std::this_thread::get_id());
  EXPECT_TRUE(serial.sync([&] { return serial.isCurrent(); }));
}

TEST(SerialExecutorTest, AsyncAfterRunsByDeadlineThenInSubmissionOrder) {
  SerialExecutor serial("after");
  // Holds the timer thread until every job is scheduled, so that the order is the deadlines' alone.
  std::latch timerHeld(1);
  std::latch allScheduled(1);
  // Deadline 0 is long past, so the callback runs at once and then occupies the timer thread.
  TimerService::shared().schedule(CLOCK_BOOTTIME, 0, [&] {
    timerHeld.count_down();
    allScheduled.wait();
  });
  // Without this wait, jobs scheduled below could fire before the timer thread is held.
  timerHeld.wait();

  std::mutex mutex;
  std::vector<std::string> order;
  std::latch done(4);
  // Makes a job that logs `name`, which it copies because it outlives this call. It counts down
  // after logging, so once `done` opens the test can read all four names without the lock.
  auto record = [&](std::string name) {
    return [&, name] {
      {
        std::lock_guard lock(mutex);
        order.push_back(name);
      }
      done.count_down();
    };
  };
  const auto now = ContinuousClock::now();
  serial.asyncAfter(now + 60ms, record("late"));
  serial.asyncAfter(now + 20ms, record("early 1"));
  serial.asyncAfter(now + 20ms, record("early 2"));
  // Submitted last but first in the result, as its deadline is the earliest. The two jobs at 20 ms
  // tie and keep the order of their submission.
  serial.asyncAfter(now - 1s, record("past"));
  allScheduled.count_down();
  done.wait();
  EXPECT_EQ(order, (std::vector<std::string>{"past", "early 1", "early 2", "late"}));
}

std::string threadName() {
  // Linux allows a thread name 16 bytes with the closing zero, which leaves 15 for the text.
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  return name;
}

TEST(SerialExecutorTest, NamesItsThreadAfterTheLabelCutOnACharacterBoundary) {
  struct Case {
    std::string label;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"short", "short"},
      {"exactly15bytes!", "exactly15bytes!"},
      {"com.example.capture.shots", "com.example.cap"},
      // "é" is two bytes at offsets 14 and 15: cutting at 15 would split it.
      {"abcdefghijklmn\xC3\xA9xyz", "abcdefghijklmn"},
      // "€" is three bytes at offsets 13 to 15.
      {"abcdefghijklm\xE2\x82\xAC", "abcdefghijklm"},
  };
  for (const Case& c : cases) {
    SerialExecutor serial(c.label);
    EXPECT_EQ(serial.sync(threadName), c.expected) << c.label;
    // Only the thread's name is cut; the label keeps its full length.
    EXPECT_EQ(serial.label(), c.label);
  }
}

TEST(SerialExecutorTest, RunsAtItsPrioritysNiceLevelWhereAllowed) {
  // Linux keeps a nice level for each thread, so gettid() asks about the calling one. Inside a
  // sync the same call reads the level of the executor's thread.
  const int inherited = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
  // An unprivileged thread may raise its nice level but not, as a rule, lower it, so from above 10
  // the utility level could be out of reach.
  ASSERT_LE(inherited, 10);
  SerialExecutor utility("utility", Priority::utility);
  EXPECT_EQ(utility.priority(), Priority::utility);
  EXPECT_EQ(utility.sync([] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }), 10);
  SerialExecutor background("background", Priority::background);
  EXPECT_EQ(background.sync([] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }), 19);
}

TEST(SerialExecutorTest, DestructionFinishesTheQueuedJobs) {
  int ran = 0;
  std::promise<void> gate;
  {
    SerialExecutor serial("drain");
    // Holds the serial thread until the gate opens, so the ten jobs are all queued before the
    // first of them can run.
    serial.async([future = gate.get_future()] { future.wait(); });
    for (int i = 0; i < 10; ++i) {
      serial.async([&] { ++ran; });
    }
    gate.set_value();
  }
  // No sync is needed: the destructor at the end of the block returned only after the queued jobs
  // had run.
  EXPECT_EQ(ran, 10);
}

TEST(SerialExecutorTest, CanBeDestroyedByItsOwnLastJob) {
  auto serial = std::make_shared<SerialExecutor>("self");
  // Shared with the job, which may outlive a test that gave up on it.
  const auto destroyed = std::make_shared<std::promise<void>>();
  auto future = destroyed->get_future();
  // `serial->` is evaluated before the move empties the pointer. The job then owns the executor
  // alone, so its reset destroys the executor on the executor's own thread, where waiting for that
  // thread to end would never finish. The job still has to reach set_value afterwards.
  serial->async([owner = std::move(serial), destroyed]() mutable {
    owner.reset();
    destroyed->set_value();
  });
  EXPECT_EQ(future.wait_for(patience), std::future_status::ready) << "the last job did not end";
}

TEST(ThreadPoolTest, RunsJobsOnItsThreadsAsTheirCurrentExecutor) {
  Executor& pool = globalExecutor(Priority::utility);
  EXPECT_EQ(&pool, &globalExecutor(Priority::utility));
  EXPECT_NE(&pool, &globalExecutor(Priority::userInitiated));
  constexpr int jobs = 64;
  std::latch done(jobs);
  std::atomic<int> onPool = 0;
  for (int i = 0; i < jobs; ++i) {
    pool.enqueue([&] {
      if (pool.isCurrent() && threadName() == "pool.utility") {
        ++onPool;
      }
      done.count_down();
    });
  }
  // The jobs use `done` and `onPool` by reference, so the test must not return before the last one
  // has counted down.
  done.wait();
  EXPECT_EQ(onPool.load(), jobs);
  EXPECT_FALSE(pool.isCurrent());
}

}  // namespace
}  // namespace quorvel
