// The thumbnail cache over a source whose loads the test finishes one by one: budgets, eviction order,
// the slots and their order, cancelled waiters, and pictures that change while they load.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "ProductUI/Thumbnails/LibraryThumbnailCache.h"
#include "QuorvelCore/Concurrency/ManualExecutor.h"
#include "QuorvelCore/Concurrency/TaskHandle.h"

namespace quorvel {
namespace {

// A grey picture of exactly width × height bytes (rows of a width divisible by 4 need no padding).
LibraryThumbnail greyThumbnail(int width, int height) {
  QImage image(width, height, QImage::Format_Grayscale8);
  image.fill(128);
  return {image, std::nullopt};
}

// The name becomes the first byte of the identifier, so equal names give the same item in separate
// calls. The default size of 1000 matches the keys that the tests write by hand.
LibraryItem itemNamed(std::uint8_t name, std::int64_t sizeBytes = 1000) {
  Uuid::Bytes bytes{};
  bytes[0] = name;
  LibraryItem item;
  item.id = Uuid(bytes);
  item.sizeBytes = sizeBytes;
  return item;
}

// Each load waits until the test answers it, oldest first; the load of an item in `handingOn` hands its
// slot on first, as one that comes to wait for something bounded elsewhere does.
class ManualThumbnailSource final : public LibraryThumbnailing {
 public:
  Task<std::optional<LibraryThumbnail>> thumbnail(LibraryItem item, std::int64_t,
                                                  LibraryLoadingPlace place = {}) override {
    // Recorded when the load really starts. A request that still waits for a slot does not appear
    // here, which is how the tests see who holds one.
    asked.push_back(item.id);
    // Has to come before the wait below: the slot must be free for the next waiter while this load
    // is still pending.
    if (handingOn.contains(item.id)) place.handOn();
    auto wait = [this](Continuation<std::optional<LibraryThumbnail>> answer) { pending.push_back(std::move(answer)); };
    co_return co_await withContinuation<std::optional<LibraryThumbnail>>(std::move(wait));
  }

  // Needs at least one pending load. The answer is taken off the queue before it is resumed, so
  // whatever the resumption starts finds only loads that still wait.
  void answerOldest(std::optional<LibraryThumbnail> thumbnail) {
    const Continuation<std::optional<LibraryThumbnail>> answer = std::move(pending.front());
    pending.pop_front();
    answer.resume(std::move(thumbnail));
  }

  // Every load ever started, oldest first; entries stay after their load was answered. `pending`
  // holds only those still open.
  std::vector<Uuid> asked;
  std::deque<Continuation<std::optional<LibraryThumbnail>>> pending;
  std::set<Uuid> handingOn;
};

// An empty thumbnail alone would be ambiguous: `finished` tells a request that still waits from
// one that was answered without a picture.
struct Outcome {
  bool finished = false;
  std::optional<LibraryThumbnail> thumbnail;
};

class LibraryThumbnailCacheTest : public ::testing::Test {
 protected:
  std::shared_ptr<LibraryThumbnailCache> makeCache(std::int64_t byteLimit, std::int64_t countLimit,
                                                   std::int64_t concurrency) {
    return LibraryThumbnailCache::make(source, byteLimit, countLimit, concurrency);
  }

  // Starts a request and runs it as far as it gets. On return it has been answered from the cache,
  // has a load open at the source, or waits for a slot. The outcome is shared with the task, which
  // may fill it long after this call.
  std::shared_ptr<Outcome> request(const std::shared_ptr<LibraryThumbnailCache>& cache, const LibraryItem& item,
                                   std::int64_t maxPixelSize = 400) {
    auto outcome = std::make_shared<Outcome>();
    // Handles are kept in request order, so handles[1] belongs to the second request of a test.
    handles.push_back(spawn(main, [cache, item, maxPixelSize, outcome]() -> Task<void> {
      outcome->thumbnail = co_await cache->thumbnail(item, maxPixelSize);
      outcome->finished = true;
    }));
    main.runUntilIdle();
    return outcome;
  }

  // Ends the oldest load and then lets everything that follows from it happen: the caller gets its
  // answer and the next waiter takes the free slot.
  void answer(std::optional<LibraryThumbnail> thumbnail) {
    source->answerOldest(std::move(thumbnail));
    main.runUntilIdle();
  }

  // Every load still waiting on the source ends without a picture, and so does each one that an ending
  // lets start, so that no request is left waiting when the main executor goes.
  void TearDown() override {
    while (!source->pending.empty()) answer(std::nullopt);
  }

  // Declared before the source and the handles, so it is destroyed after them.
  ManualExecutor main;
  std::shared_ptr<ManualThumbnailSource> source = std::make_shared<ManualThumbnailSource>();
  std::vector<TaskHandle<void>> handles;
};

// Negative budgets become 0, which keeps nothing. The number of slots never falls below 1, since
// with none no load could start.
TEST_F(LibraryThumbnailCacheTest, limitsAreClampedWhenMade) {
  const auto cache = makeCache(-5, -1, 0);
  EXPECT_EQ(cache->byteLimit(), 0);
  EXPECT_EQ(cache->countLimit(), 0);
  EXPECT_EQ(cache->concurrency(), 1);
  EXPECT_EQ(makeCache(10, 10, -3)->concurrency(), 1);
}

TEST_F(LibraryThumbnailCacheTest, aLoadIsStoredAndThenServedWithoutTheSource) {
  const auto cache = makeCache(1 << 20, 10, 4);
  const LibraryItem item = itemNamed(1);
  const auto first = request(cache, item);
  // The load is open at the source, so the request cannot be finished before answer() is called.
  EXPECT_FALSE(first->finished);
  answer(greyThumbnail(8, 4));
  ASSERT_TRUE(first->finished && first->thumbnail);
  // 8 × 4 grey pixels at one byte each make 32 bytes.
  EXPECT_EQ(cache->byteCount(), 32);
  ASSERT_TRUE(cache->cached(item, 400));
  EXPECT_FALSE(cache->cached(item, 200)) << "another pixel size is another entry";
  EXPECT_FALSE(cache->cached(itemNamed(1, 999), 400)) << "another file size misses";

  const auto second = request(cache, item);
  EXPECT_TRUE(second->finished && second->thumbnail);
  // The second request finished without answer() being called, and the source was still asked only
  // once.
  EXPECT_EQ(source->asked.size(), 1u);
}

TEST_F(LibraryThumbnailCacheTest, nothingFromTheSourceIsAnsweredAndNotRemembered) {
  // With a single slot, the second request can reach the source only if the failed load gave its
  // slot back.
  const auto cache = makeCache(1 << 20, 10, 1);
  const auto first = request(cache, itemNamed(1));
  answer(std::nullopt);
  EXPECT_TRUE(first->finished);
  EXPECT_FALSE(first->thumbnail);
  EXPECT_EQ(cache->count(), 0);
  const auto again = request(cache, itemNamed(1));
  EXPECT_EQ(source->asked.size(), 2u) << "the slot was released and the failure not kept";
}

TEST_F(LibraryThumbnailCacheTest, countLimitZeroStoresNothing) {
  const auto cache = makeCache(1 << 20, 0, 1);
  // The picture goes to its caller but is not stored, so the same item has to be loaded a second
  // time.
  request(cache, itemNamed(1));
  answer(greyThumbnail(4, 4));
  request(cache, itemNamed(1));
  EXPECT_EQ(source->asked.size(), 2u);
  EXPECT_EQ(cache->count(), 0);
}

TEST_F(LibraryThumbnailCacheTest, aThumbnailOfExactlyTheBudgetEvictsAllOthersAndOneByteMoreIsNotKept) {
  const auto cache = makeCache(64, 10, 4);
  // A key is made of the identifier, the file size, the asked pixel size and the revision.
  // cached() finds these entries because itemNamed() uses 1000 bytes and the items are at revision
  // 0.
  cache->store(greyThumbnail(4, 4), {itemNamed(1).id, 1000, 400, 0});
  cache->store(greyThumbnail(4, 4), {itemNamed(2).id, 1000, 400, 0});
  // 16 + 16 bytes are held and 64 more would make 96. Both older entries have to go before the new
  // one fits the budget of 64 exactly.
  cache->store(greyThumbnail(8, 8), {itemNamed(3).id, 1000, 400, 0});
  EXPECT_EQ(cache->count(), 1);
  EXPECT_EQ(cache->byteCount(), 64);
  EXPECT_TRUE(cache->cached(itemNamed(3), 400));

  // 68 bytes: answered to its caller, not kept, and the held entry stays.
  const auto large = request(cache, itemNamed(4));
  answer(greyThumbnail(4, 17));
  EXPECT_TRUE(large->thumbnail);
  EXPECT_FALSE(cache->cached(itemNamed(4), 400));
  EXPECT_EQ(cache->byteCount(), 64);
  EXPECT_TRUE(cache->cached(itemNamed(3), 400));
}

// The old 16 bytes are taken off before the new 32 are added. Adding alone would give 48, and the
// budget would shrink with each replacement.
TEST_F(LibraryThumbnailCacheTest, storingUnderAHeldKeyReplacesItAndCountsItsBytesOnce) {
  const auto cache = makeCache(1000, 10, 1);
  const LibraryThumbnailCache::Key key{itemNamed(1).id, 1000, 400, 0};
  cache->store(greyThumbnail(4, 4), key);
  cache->store(greyThumbnail(8, 4), key);
  EXPECT_EQ(cache->count(), 1);
  EXPECT_EQ(cache->byteCount(), 32);
  EXPECT_EQ(cache->cached(itemNamed(1), 400)->image.width(), 8);
}

TEST_F(LibraryThumbnailCacheTest, aHitMakesAnEntryTheMostRecentlyUsed) {
  const auto cache = makeCache(1000, 2, 1);
  cache->store(greyThumbnail(4, 4), {itemNamed(1).id, 1000, 400, 0});
  cache->store(greyThumbnail(4, 4), {itemNamed(2).id, 1000, 400, 0});
  // This lookup is a step of the test and not only a check: it moves item 1 ahead of item 2, so
  // storing item 3 over the limit of two evicts item 2.
  ASSERT_TRUE(cache->cached(itemNamed(1), 400));
  cache->store(greyThumbnail(4, 4), {itemNamed(3).id, 1000, 400, 0});
  EXPECT_TRUE(cache->cached(itemNamed(1), 400));
  EXPECT_FALSE(cache->cached(itemNamed(2), 400));
  EXPECT_TRUE(cache->cached(itemNamed(3), 400));
  EXPECT_EQ(cache->byteCount(), 32);
}

TEST_F(LibraryThumbnailCacheTest, withOneSlotLoadsRunOneAtATimeInArrivalOrder) {
  const auto cache = makeCache(1 << 20, 10, 1);
  const auto a = request(cache, itemNamed('A'));
  const auto b = request(cache, itemNamed('B'));
  const auto c = request(cache, itemNamed('C'));
  // B and C were requested but have not reached the source, because A holds the only slot.
  EXPECT_EQ(source->asked, std::vector<Uuid>{itemNamed('A').id});
  answer(greyThumbnail(4, 4));
  EXPECT_TRUE(a->finished);
  EXPECT_EQ(source->asked.back(), itemNamed('B').id);
  // D arrives while B is loading and C is waiting, so it has to line up behind C. The three
  // answers below end B, C and D in turn.
  const auto d = request(cache, itemNamed('D'));
  answer(greyThumbnail(4, 4));
  answer(greyThumbnail(4, 4));
  answer(greyThumbnail(4, 4));
  const std::vector<Uuid> order{itemNamed('A').id, itemNamed('B').id, itemNamed('C').id, itemNamed('D').id};
  EXPECT_EQ(source->asked, order);
  EXPECT_TRUE(b->finished && c->finished && d->finished);
  EXPECT_TRUE(source->pending.empty());
}

// The slot of a load that hands it on goes to the oldest waiter at once, and only once: the load's end
// gives nothing back.
TEST_F(LibraryThumbnailCacheTest, aSlotHandedOnGoesToTheNextWaiterAndIsNotGivenBackAgain) {
  const auto cache = makeCache(1 << 20, 10, 1);
  source->handingOn.insert(itemNamed('A').id);
  const auto a = request(cache, itemNamed('A'));
  request(cache, itemNamed('B'));
  request(cache, itemNamed('C'));
  // A handed its slot on at the start of its load, so B is loading while A is still pending.
  EXPECT_EQ(source->asked, (std::vector<Uuid>{itemNamed('A').id, itemNamed('B').id}));
  answer(greyThumbnail(4, 4));
  EXPECT_TRUE(a->finished && a->thumbnail);
  // This answer ended A. If A's end freed a slot again, C would start here and two loads would
  // share the single slot.
  EXPECT_EQ(source->asked.size(), 2U) << "C waits for the slot B holds";
  answer(greyThumbnail(4, 4));
  EXPECT_EQ(source->asked.back(), itemNamed('C').id);
}

TEST_F(LibraryThumbnailCacheTest, aCancelledWaiterPassesItsSlotOnWithoutAskingTheSource) {
  const auto cache = makeCache(1 << 20, 10, 1);
  request(cache, itemNamed('A'));
  const auto b = request(cache, itemNamed('B'));
  const auto c = request(cache, itemNamed('C'));
  // The second handle is B's, which is waiting behind A at this point.
  handles[1].cancel();
  // When A ends, the slot comes to B. B is cancelled, so it finishes without a picture and passes
  // the slot to C within the same run.
  answer(greyThumbnail(4, 4));
  EXPECT_TRUE(b->finished);
  EXPECT_FALSE(b->thumbnail);
  EXPECT_EQ(source->asked.back(), itemNamed('C').id);
  answer(greyThumbnail(4, 4));
  EXPECT_TRUE(c->thumbnail);
}

TEST_F(LibraryThumbnailCacheTest, twoThousandCancelledWaitersDrainWithoutTheSource) {
  const auto cache = makeCache(1 << 20, 10, 1);
  request(cache, itemNamed(0));
  std::vector<std::shared_ptr<Outcome>> waiters;
  for (int index = 0; index < 2000; ++index) {
    LibraryItem item = itemNamed(1);
    // A different file size makes a different key, so the 2000 requests ask for 2000 different
    // entries.
    item.sizeBytes = index;
    waiters.push_back(request(cache, item));
  }
  // Starts at 1, because handle 0 belongs to the request whose load is open and whose answer
  // starts the draining.
  for (std::size_t index = 1; index < handles.size(); ++index) handles[index].cancel();
  // One answer has to empty the whole line: each cancelled waiter passes the slot on until nobody
  // is left.
  answer(greyThumbnail(4, 4));
  for (const auto& waiter : waiters) EXPECT_TRUE(waiter->finished && !waiter->thumbnail);
  EXPECT_EQ(source->asked.size(), 1u);
  // The slot is free again.
  request(cache, itemNamed(2));
  EXPECT_EQ(source->asked.size(), 2u);
}

TEST_F(LibraryThumbnailCacheTest, aPictureChangedDuringItsLoadKeepsNothingAndLoadsAgainUnderTheNewRevision) {
  const auto cache = makeCache(1 << 20, 10, 4);
  const LibraryItem item = itemNamed(1);
  // An entry at 200 pixels does not serve the request below, which asks for 400 and so opens a
  // load. It is there to show that a change also removes the sizes that are not being loaded.
  cache->store(greyThumbnail(4, 4), {item.id, item.sizeBytes, 200, 0});
  const auto during = request(cache, item);
  int told = 0;
  const Observers::Token token = cache->observeRevisions([&told] { ++told; });
  // Raises the item's revision from 0 to 1 while its load, begun under revision 0, is still open.
  cache->pictureChanged(item.id);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(cache->revision(item.id), 1);
  EXPECT_EQ(cache->count(), 0) << "entries at every pixel size are gone at once";
  EXPECT_EQ(cache->byteCount(), 0);
  // The source does deliver a picture here, but it may show the old state. The caller therefore
  // gets nothing, and nothing is stored.
  answer(greyThumbnail(4, 4));
  EXPECT_TRUE(during->finished);
  EXPECT_FALSE(during->thumbnail);
  EXPECT_EQ(cache->count(), 0);

  const auto after = request(cache, item);
  answer(greyThumbnail(4, 4));
  EXPECT_TRUE(after->thumbnail);
  // cached() looks under the item's present revision, so this hit shows that the new picture was
  // stored under revision 1.
  EXPECT_TRUE(cache->cached(item, 400));
}

TEST_F(LibraryThumbnailCacheTest, forgetDropsEveryEntryOfTheItemsAndTheirBytes) {
  const auto cache = makeCache(1 << 20, 10, 4);
  cache->store(greyThumbnail(4, 4), {itemNamed(1).id, 1000, 400, 0});
  // The same item with another file size, pixel size and revision. Forgetting goes by the
  // identifier alone, so this entry has to go too.
  cache->store(greyThumbnail(4, 4), {itemNamed(1).id, 5, 100, 3});
  cache->store(greyThumbnail(8, 4), {itemNamed(2).id, 1000, 400, 0});
  cache->forget({itemNamed(1).id});
  EXPECT_EQ(cache->count(), 1);
  // Of 16 + 16 + 32 bytes, only the 32 of item 2 remain.
  EXPECT_EQ(cache->byteCount(), 32);
}

TEST_F(LibraryThumbnailCacheTest, pictureAsksTheSourceDirectlyAndStoresNothing) {
  const auto cache = makeCache(1 << 20, 10, 1);
  // Occupies the only slot for the rest of the test.
  request(cache, itemNamed(1));
  auto outcome = std::make_shared<Outcome>();
  handles.push_back(spawn(main, [cache, outcome]() -> Task<void> {
    outcome->thumbnail = co_await cache->picture(itemNamed(2), 8192);
    outcome->finished = true;
  }));
  main.runUntilIdle();
  EXPECT_EQ(source->asked.size(), 2u) << "not held back by the busy slot";
  // Answers the newest load directly, since answer() would end the oldest one, which belongs to
  // item 1. That one stays open until TearDown() ends it.
  source->pending.back().resume(greyThumbnail(4, 4));
  source->pending.pop_back();
  main.runUntilIdle();
  EXPECT_TRUE(outcome->thumbnail);
  EXPECT_FALSE(cache->cached(itemNamed(2), 8192));
}

}  // namespace
}  // namespace quorvel
