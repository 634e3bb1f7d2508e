/*
 * Exercises the store as other tasks see it: calls are awaited, run on the store's own queue, and
 * changes reach listeners through streams. Test bodies that need several awaits are coroutine
 * lambdas, kept alive by spawnedTask and waited for by awaited, while take collects what a stream
 * delivers. A stream has to be requested before the broadcasts it should see, so the tests
 * subscribe first and then send.
 */
#include <gtest/gtest.h>

#include "LibraryIndex/Store/LibraryStore.h"
#include "LibraryStoreFixture.h"
#include "QuorvelCore/Concurrency/ThreadPool.h"
#include "Support/TaskEnd.h"
#include "UnderstandingLive/RunToEnd.h"

namespace quorvel {
namespace {

using namespace testing;

// The task's value, awaited from a task of the shared pool.
template <class T>
T awaited(Task<T> task) {
  // The test's own thread is no coroutine and cannot await, so the task runs on the pool and its
  // end is waited for here.
  return endedWith(spawn(globalExecutor(), std::move(task)), "the store's answer");
}

// A coroutine lambda as a task that keeps the lambda alive while it runs.
template <class Lambda>
auto spawnedTask(Lambda lambda) -> std::invoke_result_t<Lambda&> {
  // A coroutine lambda reaches its captures through the lambda object, not through its own frame.
  // Taken by value, the object lives in this frame until the inner task has ended; a temporary
  // would be gone at the first suspension.
  co_return co_await lambda();
}

// Up to `count` values of the stream.
Task<std::vector<LibraryChanges>> take(AsyncStream<LibraryChanges>& stream, std::size_t count) {
  std::vector<LibraryChanges> taken;
  while (taken.size() < count) {
    auto changes = co_await stream.next();
    // An empty value means the stream has ended, so the result may be shorter than asked for. An
    // open stream with too few values keeps this waiting.
    if (!changes) break;
    taken.push_back(std::move(*changes));
  }
  co_return taken;
}

class LibraryStoreTest : public LibraryStoreFixture {
 protected:
  // Separate from the fixture's own store and not opened here; tests that need the index open it
  // first.
  std::shared_ptr<LibraryStore> actor = LibraryStore::make(configuration());
};

TEST_F(LibraryStoreTest, RunsOnItsOwnUtilityQueue) {
  EXPECT_EQ(actor->executor().label(), "LibraryIndex.store");
  EXPECT_EQ(actor->executor().priority(), Priority::utility);
  // Asked from inside a turn, since the test's thread is not on the queue.
  const bool onQueue = awaited(actor->turn([&](IsolatedLibraryStore&) { return actor->executor().isCurrent(); }));
  EXPECT_TRUE(onQueue);
}

TEST_F(LibraryStoreTest, AListenerThatReadsNothingFindsTheNewest64Waiting) {
  std::vector<Uuid> sent(70);
  for (Uuid& id : sent) id = Uuid::random();
  auto listen = [&]() -> Task<std::vector<LibraryChanges>> {
    auto stream = co_await actor->changes();
    for (const Uuid& id : sent) {
      LibraryChanges added{.added = {id}};
      co_await actor->broadcast(std::move(added));
    }
    // An empty change is not delivered. If it took a place among the 64, the oldest one left would
    // be sent[8] instead of sent[7].
    co_await actor->broadcast(LibraryChanges{});
    LibraryChanges removed{.removed = {sent.front()}};
    co_await actor->broadcast(std::move(removed));
    co_return co_await take(stream, 64);
  };

  const auto taken = awaited(spawnedTask(std::move(listen)));
  ASSERT_EQ(taken.size(), 64U);
  // 70 additions and one removal make 71 changes, so the oldest 7 fall out. Indices 7 to 69 fill
  // the first 63 places and the removal the last.
  EXPECT_EQ(taken.front().added, std::vector{sent[7]});
  EXPECT_EQ(taken[62].added, std::vector{sent[69]});
  EXPECT_EQ(taken.back().removed, std::vector{sent.front()});
}

TEST_F(LibraryStoreTest, AStreamLetGoLeavesTheListenersAndLaterBroadcastsReachTheOthers) {
  auto listen = [&]() -> Task<std::vector<std::size_t>> {
    std::vector<std::size_t> counts;
    auto kept = co_await actor->changes();
    {
      // Listens until the end of this block, where its destruction takes it off the store's list.
      // The counts are therefore 2 inside and 1 after.
      auto dropped = co_await actor->changes();
      counts.push_back(co_await actor->listenerCount());
    }
    counts.push_back(co_await actor->listenerCount());
    LibraryChanges updated{.updated = {Uuid::random()}};
    co_await actor->broadcast(std::move(updated));
    const auto taken = co_await take(kept, 1);
    counts.push_back(taken.size());
    co_return counts;
  };
  EXPECT_EQ(awaited(spawnedTask(std::move(listen))), (std::vector<std::size_t>{2, 1, 1}));
}

TEST_F(LibraryStoreTest, AStreamOutlivingItsStoreEnds) {
  auto listen = [&]() -> Task<std::size_t> {
    auto stream = co_await actor->changes();
    // Lets go of the fixture's reference while the stream lives on. The stream must end then, or
    // take would wait for a value that can no longer come.
    actor.reset();
    const auto taken = co_await take(stream, 1);
    co_return taken.size();
  };
  EXPECT_EQ(awaited(spawnedTask(std::move(listen))), 0U);
}

TEST_F(LibraryStoreTest, ResultsStoredFromManyTasksAtOnceAreAllKeptAndAnnouncedInOrder) {
  const Uuid id = Uuid::random();
  seriesFolder("Series", id, 16 * 3600);
  ASSERT_TRUE(awaited(actor->open()));
  // Names a change sent after all the results, so that the end of the sequence can be recognised.
  const Uuid later = Uuid::random();

  auto run = [&]() -> Task<std::vector<LibraryChanges>> {
    auto stream = co_await actor->changes();
    std::vector<TaskHandle<Expected<void, UnderstandingError>>> stores;
    for (std::int64_t part = 0; part < 16; ++part) {
      UnderstandingJob job = jobFor(id, UnderstandingJobKind::seriesText, part);
      // Holds the store, the part and the job by value, because the task may run after this pass
      // of the loop has ended.
      auto storing = [store = actor, part, job]() -> Task<Expected<void, UnderstandingError>> {
        co_return co_await store->store(UnderstandingResult{SeriesShownText{part, {}}}, job);
      };
      stores.push_back(spawn(globalExecutor(), std::move(storing)));
    }
    // All results must be in before the closing change is sent, or it could overtake one of them.
    for (const auto& storing : stores) {
      const auto stored = co_await storing.value();
      EXPECT_TRUE(stored);
    }
    LibraryChanges removed{.removed = {later}};
    co_await actor->broadcast(std::move(removed));
    co_return co_await take(stream, 17);
  };
  const auto taken = awaited(spawnedTask(std::move(run)));

  ASSERT_EQ(taken.size(), 17U);
  // The 16 updates are equal, so the parts may arrive in any order; what counts is that none is
  // lost or merged and that the removal comes last.
  for (std::size_t index = 0; index < 16; ++index) EXPECT_EQ(taken[index], LibraryChanges{.updated = {id}});
  EXPECT_EQ(taken.back().removed, std::vector{later});
  const auto sidecar = awaited(actor->sidecar(id));
  ASSERT_TRUE(sidecar && sidecar->seriesText);
  // Each task adds its part to the same sidecar. A write based on an outdated copy would leave
  // fewer than 16.
  EXPECT_EQ(sidecar->seriesText->parts.size(), 16U);
  EXPECT_EQ(sidecar->indexing.seriesText, IndexingState::done);
}

TEST_F(LibraryStoreTest, SeveralStepsRunAsOneTurn) {
  ASSERT_TRUE(awaited(actor->openIndex()));
  const fs::path shot = file(pictures, "Shot.png");
  const auto filed = awaited(actor->ingestFile(shot, std::nullopt, {}));
  ASSERT_TRUE(filed);
  const Uuid id = filed->item.id;

  // The lambda has no point of suspension, so reading, changing and writing happen in one piece on
  // the store's queue.
  const auto renamed = awaited(actor->turn([id](IsolatedLibraryStore& store) -> Expected<void, LibraryIndexError> {
    auto stored = store.readSidecar(id);
    stored->sidecar.appName = "Editor";
    // A failed write ends the turn before the broadcast, so listeners do not hear of a change that
    // was not kept.
    if (auto written = store.writeSidecarAndRow(stored->sidecar, stored->folder); !written) return written;
    store.broadcast(LibraryChanges{.updated = {id}});
    return {};
  }));
  ASSERT_TRUE(renamed);
  EXPECT_EQ(awaited(actor->item(id))->value().appName, "Editor");
  EXPECT_TRUE(awaited(actor->hasFile(shot)));
}

}  // namespace
}  // namespace quorvel
