#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/BlockingWait.h"
#include "QuorvelCore/Concurrency/MainExecutor.h"
#include "QuorvelCore/Concurrency/RunOn.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "QuorvelCore/Product/NumberLocale.h"

namespace quorvel {
namespace {

class MainExecutorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QCoreApplication::instance()) {
      application_ = std::make_unique<QCoreApplication>(argc_, argv_);
      NumberLocale::useC();
    }
  }

  // Processes events until `done` holds; posted jobs wake the loop, so nothing spins.
  template <class Predicate>
  void processEventsUntil(Predicate done) {
    while (!done()) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
  }

 private:
  int argc_ = 1;
  char name_[8] = "quorvel";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> application_;
};

TEST_F(MainExecutorTest, RunsJobsOnTheEventLoopInOrder) {
  MainExecutor main;
  std::vector<int> order;
  main.enqueue([&] { order.push_back(1); });
  std::thread([&] { main.enqueue([&] { order.push_back(2); }); }).join();
  EXPECT_TRUE(order.empty());
  EXPECT_TRUE(main.isCurrent());
  bool offMain = true;
  std::thread([&] { offMain = !main.isCurrent(); }).join();
  EXPECT_TRUE(offMain);
  processEventsUntil([&] { return order.size() == 2; });
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(MainExecutorTest, ATaskComesBackToTheMainThreadAfterAnActorCall) {
  MainExecutor main;
  SerialExecutor actor("actor");
  const QThread* mainThread = QThread::currentThread();
  std::vector<std::string> log;
  auto handle = spawn(main, [&]() -> Task<int> {
    log.push_back(QThread::currentThread() == mainThread ? "main" : "elsewhere");
    const int value = co_await runOn(actor, [&] { return actor.isCurrent() ? 1 : 0; });
    log.push_back(QThread::currentThread() == mainThread && main.isCurrent() ? "main" : "elsewhere");
    co_return value;
  });
  processEventsUntil([&] { return handle.isFinished(); });
  EXPECT_EQ(blockingWait(handle, std::chrono::nanoseconds(0)), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"main", "main"}));
}

// A task still queued at quit holds the last feed of a stream: dropping it ends the stream, whose
// termination handler enqueues once more on the executor being destroyed. That job must be dropped
// with the executor, not left to Qt as an event for a freed receiver.
TEST_F(MainExecutorTest, AJobEnqueuedWhileQueuedJobsAreDroppedIsDroppedToo) {
  auto [stream, feed] = AsyncStream<int>::make();
  std::weak_ptr<int> lateJobCapture;
  {
    MainExecutor main;
    auto capture = std::make_shared<int>(0);
    lateJobCapture = capture;
    feed.setOnTermination([&main, capture](StreamTermination) { main.enqueue([capture] {}); });
    capture.reset();
    spawn(main, [feed = std::move(feed)]() -> Task<void> {
      feed.yield(1);
      co_return;
    });
  }
  EXPECT_TRUE(lateJobCapture.expired());
}

}  // namespace
}  // namespace quorvel
