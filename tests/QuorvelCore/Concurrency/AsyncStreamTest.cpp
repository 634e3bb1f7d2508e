#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Assertions.h"
#include "QuorvelCore/Concurrency/AsyncStream.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/SerialExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"
#include "RunTask.h"
#include "Support/TaskEnd.h"

namespace quorvel {
namespace {

using Kind = YieldResult<int>::Kind;

Task<std::vector<int>> drain(AsyncStream<int> stream) {
  std::vector<int> received;
  while (std::optional<int> element = co_await stream.next()) {
    received.push_back(*element);
  }
  co_return received;
}

struct BufferingCase {
  std::string name;
  StreamBuffering buffering;
  std::vector<Kind> yields;
  std::vector<std::optional<int>> dropped;
  std::vector<int> received;
};

TEST(AsyncStreamTest, BufferingPoliciesKeepOrDropAsTheySay) {
  const std::vector<BufferingCase> cases = {
      {"unbounded",
       StreamBuffering::unbounded(),
       {Kind::enqueued, Kind::enqueued, Kind::enqueued, Kind::enqueued},
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
       {1, 2, 3, 4}},
      {"newest 2",
       StreamBuffering::bufferingNewest(2),
       {Kind::enqueued, Kind::enqueued, Kind::dropped, Kind::dropped},
       {std::nullopt, std::nullopt, 1, 2},
       {3, 4}},
      {"oldest 2",
       StreamBuffering::bufferingOldest(2),
       {Kind::enqueued, Kind::enqueued, Kind::dropped, Kind::dropped},
       {std::nullopt, std::nullopt, 3, 4},
       {1, 2}},
      {"newest 0",
       StreamBuffering::bufferingNewest(0),
       {Kind::dropped, Kind::dropped, Kind::dropped, Kind::dropped},
       {1, 2, 3, 4},
       {}},
  };
  for (const BufferingCase& c : cases) {
    ManualExecutor main;
    auto [stream, feed] = AsyncStream<int>::make(c.buffering);
    std::vector<Kind> kinds;
    std::vector<std::optional<int>> dropped;
    for (int element = 1; element <= 4; ++element) {
      YieldResult<int> result = feed.yield(element);
      kinds.push_back(result.kind);
      dropped.push_back(result.dropped);
    }
    feed.finish();
    EXPECT_EQ(feed.yield(5).kind, Kind::terminated) << c.name;
    EXPECT_EQ(kinds, c.yields) << c.name;
    EXPECT_EQ(dropped, c.dropped) << c.name;
    auto drained = runUntilIdle(main, [stream = std::move(stream)]() mutable { return drain(std::move(stream)); });
    EXPECT_EQ(drained, c.received) << c.name;
  }
}

TEST(AsyncStreamTest, YieldReportsTheRoomLeft) {
  auto [stream, feed] = AsyncStream<int>::make(StreamBuffering::bufferingOldest(3));
  EXPECT_EQ(feed.yield(1).remaining, 2U);
  EXPECT_EQ(feed.yield(2).remaining, 1U);
  auto [unboundedStream, unboundedFeed] = AsyncStream<int>::make();
  EXPECT_EQ(unboundedFeed.yield(1).remaining, std::numeric_limits<std::size_t>::max());
}

TEST(AsyncStreamTest, AWaitingConsumerGetsEachElementOnItsExecutor) {
  ManualExecutor main;
  auto [stream, feed] = AsyncStream<int>::make();
  auto consumer = spawn(main, [stream = std::move(stream)]() mutable { return drain(std::move(stream)); });
  main.runUntilIdle();
  std::thread([feed = feed] {
    feed.yield(1);
    feed.yield(2);
  }).join();
  main.runUntilIdle();
  feed.yield(3);
  feed.finish();
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(consumer, std::chrono::nanoseconds(0)), (std::vector<int>{1, 2, 3}));
}

TEST(AsyncStreamTest, ManyProducersReachTheOneConsumer) {
  SerialExecutor consumerExecutor("consumer");
  auto [stream, feed] = AsyncStream<int>::make();
  auto consumer = spawn(consumerExecutor, [stream = std::move(stream)]() mutable { return drain(std::move(stream)); });
  constexpr int producers = 4;
  constexpr int perProducer = 500;
  {
    std::vector<std::jthread> threads;
    for (int producer = 0; producer < producers; ++producer) {
      threads.emplace_back([feed = feed, producer] {
        for (int i = 0; i < perProducer; ++i) {
          feed.yield(producer * perProducer + i);
        }
      });
    }
  }
  feed.finish();
  std::vector<int> received = testing::endedWith(consumer, "the consumer");
  std::sort(received.begin(), received.end());
  ASSERT_EQ(received.size(), static_cast<std::size_t>(producers * perProducer));
  for (std::size_t i = 0; i < received.size(); ++i) {
    EXPECT_EQ(received[i], static_cast<int>(i));
  }
}

struct Terminations {
  std::vector<StreamTermination> seen;
  AsyncStream<int>::TerminationHandler handler() {
    return [this](StreamTermination termination) { seen.push_back(termination); };
  }
};

TEST(AsyncStreamTest, FinishingTerminatesOnceAndTheConsumerStillDrains) {
  ManualExecutor main;
  auto [stream, feed] = AsyncStream<int>::make();
  Terminations terminations;
  feed.setOnTermination(terminations.handler());
  feed.yield(1);
  feed.finish();
  feed.finish();
  EXPECT_EQ(terminations.seen, std::vector<StreamTermination>{StreamTermination::finished});
  auto drained = runUntilIdle(main, [stream = std::move(stream)]() mutable { return drain(std::move(stream)); });
  EXPECT_EQ(drained, std::vector<int>{1});
  EXPECT_EQ(terminations.seen.size(), 1U);

  // Set after the end, a handler runs at once.
  feed.setOnTermination(terminations.handler());
  EXPECT_EQ(terminations.seen.size(), 2U);
}

TEST(AsyncStreamTest, DroppingTheLastFeedFinishesTheStream) {
  ManualExecutor main;
  auto [stream, feed] = AsyncStream<int>::make();
  Terminations terminations;
  feed.setOnTermination(terminations.handler());
  auto consumer = spawn(main, [stream = std::move(stream)]() mutable { return drain(std::move(stream)); });
  main.runUntilIdle();
  {
    auto copy = feed;
    copy.yield(1);
    feed = std::move(copy);
  }
  EXPECT_TRUE(terminations.seen.empty());
  { auto gone = std::move(feed); }
  main.runUntilIdle();
  EXPECT_EQ(terminations.seen, std::vector<StreamTermination>{StreamTermination::finished});
  EXPECT_EQ(blockingWait(consumer, std::chrono::nanoseconds(0)), std::vector<int>{1});
}

TEST(AsyncStreamTest, ASecondConsumerWaitingAtOnceIsABug) {
  if (!assertionsOn) GTEST_SKIP() << "assertions are off in this build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ManualExecutor main;
  auto made = AsyncStream<int>::make();
  AsyncStream<int>& stream = made.first;
  auto consume = [&stream]() -> Task<void> {
    [[maybe_unused]] const std::optional<int> element = co_await stream.next();
  };
  EXPECT_DEATH(
      {
        spawn(main, consume);
        spawn(main, consume);
        main.runUntilIdle();
      },
      "one consumer");
}

TEST(AsyncStreamTest, CancellingTheConsumerEndsAPendingNextAndDropsTheBuffer) {
  ManualExecutor main;
  auto [stream, feed] = AsyncStream<int>::make();
  Terminations terminations;
  feed.setOnTermination(terminations.handler());
  auto consumer = spawn(main, [stream = std::move(stream)]() mutable { return drain(std::move(stream)); });
  main.runUntilIdle();
  feed.yield(1);
  feed.yield(2);
  consumer.cancel();
  EXPECT_EQ(terminations.seen, std::vector<StreamTermination>{StreamTermination::cancelled});
  EXPECT_EQ(feed.yield(3).kind, Kind::terminated);
  main.runUntilIdle();
  EXPECT_EQ(blockingWait(consumer, std::chrono::nanoseconds(0)), std::vector<int>{1});
}

TEST(AsyncStreamTest, TheConsumerDroppingTheStreamNeverRunsTheHandlerInsideYield) {
  ManualExecutor main;
  auto [stream, feed] = AsyncStream<int>::make();
  // As a producer that yields under its own lock and whose handler takes that lock would see it.
  bool insideYield = false;
  std::vector<bool> handlerSawYield;
  feed.setOnTermination([&](StreamTermination termination) {
    EXPECT_EQ(termination, StreamTermination::cancelled);
    handlerSawYield.push_back(insideYield);
  });
  spawn(main, [stream = std::move(stream)]() mutable -> Task<void> {
    AsyncStream<int> owned = std::move(stream);
    co_await owned.next();
  });
  main.runUntilIdle();
  insideYield = true;
  EXPECT_EQ(feed.yield(1).kind, Kind::enqueued);
  insideYield = false;
  EXPECT_TRUE(handlerSawYield.empty());
  main.runUntilIdle();
  EXPECT_EQ(handlerSawYield, std::vector<bool>{false});
}

}  // namespace
}  // namespace quorvel
