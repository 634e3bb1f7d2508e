/*
 * Drives the indexer through its public operations and compares the ordered calls that reach the
 * fake store and queue. Folder batches, hand-ins, library moves and searches for missing readings
 * all end in the same few effects: jobs cancelled, readings forgotten, states written and jobs
 * queued. Tests of ordering hold a fake's gate, let the executor settle, look at what has happened
 * so far and then release the gate. A test calls `openStore` when it wants an open index without
 * the start-up, which would add calls of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "IndexerFixture.h"
#include "LibraryIndexPrinting.h"

namespace quorvel {
namespace {

using Kind = UnderstandingJobKind;
using State = IndexingState;
using Strings = std::vector<std::string>;

class LibraryIndexerTest : public testing::IndexerFixture {};

TEST_F(LibraryIndexerTest, ActsOnABatchRemovedFirstFollowingEachItemOnceAndAnUpdateAsUpdated) {
  openStore();
  const Uuid added = stored(item(LibraryItemKind::screenshot));
  const Uuid movedAndUpdated = stored(item(LibraryItemKind::screenshot));
  const Uuid moved = stored(item(LibraryItemKind::screenshot));
  const Uuid removed = Uuid::random();
  // The batch repeats ids within a list and across lists. `added` is followed once,
  // `movedAndUpdated` stands in three lists but is followed once as updated, and `removed` is
  // cancelled for each mention.
  store->willReconcile({.added = {added, added, movedAndUpdated},
                        .removed = {removed, removed},
                        .moved = {movedAndUpdated, moved},
                        .updated = {movedAndUpdated}});

  finish(indexer->refresh());

  // Cancelling the removed item comes first. An added item is only queued, while a moved or
  // updated one is cancelled before it is queued, so that its old job does not go on beside the
  // new one.
  EXPECT_EQ(queue->calls(),
            (Strings{cancel(removed), cancel(removed), enqueue(Kind::shotText, added), cancel(movedAndUpdated),
                     enqueue(Kind::shotText, movedAndUpdated), cancel(moved), enqueue(Kind::shotText, moved)}));
  // Only an update forgets what was read; a move keeps it.
  EXPECT_EQ(callsOf(store->calls(), "forgetReadings"), Strings{"forgetReadings " + movedAndUpdated.text()});
  EXPECT_EQ(indexer->changesTold(), 1);

  // A batch without changes is not told.
  EXPECT_EQ(finish(indexer->refresh()), LibraryChanges{});
  EXPECT_EQ(indexer->changesTold(), 1);
  EXPECT_EQ(queue->calls().size(), 7U);
}

TEST_F(LibraryIndexerTest, RunsTheOperationsOfOneItemOneAtATimeInTheOrderTheyAsked) {
  openStore();
  const Uuid busy = stored(item(LibraryItemKind::screenshot));
  const Uuid other = stored(item(LibraryItemKind::screenshot));
  // Each refresh takes the next of these batches, so the first three concern `busy` and the fourth
  // concerns `other`.
  store->willReconcile({.removed = {busy}});
  store->willReconcile({.moved = {busy}});
  store->willReconcile({.updated = {busy}});
  store->willReconcile({.added = {other}});
  // A held cancel is recorded as a call but does not return, which keeps the item's turn taken.
  queue->cancelling.hold();

  for (int batch = 0; batch < 3; ++batch) begin(indexer->refresh());
  settle();
  // Three refreshes have begun, yet only the first has reached the queue; the other two wait for
  // their turn.
  EXPECT_EQ(queue->calls(), Strings{cancel(busy)});
  EXPECT_TRUE(indexer->isBusy(busy));

  // Another item goes on while the first one waits.
  finish(indexer->refresh());
  EXPECT_EQ(queue->calls(), (Strings{cancel(busy), enqueue(Kind::shotText, other)}));

  // One release for each cancel: the removal, the move and the update. Settling after each lets
  // the next operation begin and reach its own cancel.
  for (int released = 0; released < 3; ++released) {
    ASSERT_TRUE(queue->cancelling.releaseOne());
    settle();
  }
  // The removal adds one cancel, and the move and the update add a cancel and an enqueue each.
  // With the enqueue of `other`, that makes six calls.
  EXPECT_EQ(queue->calls(), (Strings{cancel(busy), enqueue(Kind::shotText, other), cancel(busy),
                                     enqueue(Kind::shotText, busy), cancel(busy), enqueue(Kind::shotText, busy)}));
  EXPECT_EQ(count(store->calls(), "forgetReadings " + busy.text()), 1U);
  EXPECT_FALSE(indexer->isBusy(busy));
  // Every batch is told, including the three that had to wait for the same item.
  EXPECT_EQ(indexer->changesTold(), 4);
}

TEST_F(LibraryIndexerTest, ReadsAnItemAgainWhenABatchWasToldAfterItWasListed) {
  openStore();
  const Uuid first = stored(item(LibraryItemKind::screenshot, 2));
  const Uuid gone = stored(item(LibraryItemKind::screenshot, 1));
  // The move makes the first item busy at its cancel; the removal is the batch told later, while
  // the listing is waiting.
  store->willReconcile({.moved = {first}});
  store->willReconcile({.removed = {gone}});
  queue->cancelling.hold();

  begin(indexer->refresh());  // holds the first item's turn
  settle();
  begin(indexer->indexMissing(false));  // lists both items, then waits for the first one's turn
  settle();
  // The fake's batch only names the id, so the item is taken out of the store by hand. A later
  // lookup then finds nothing.
  store->remove(gone);
  begin(indexer->refresh());  // a batch told while the listed items wait
  settle();
  queue->cancelling.releaseAll();
  settle();

  // The first item is looked up for its move and again when its listed turn comes. The other is
  // looked up once for its listed turn, found gone and not queued.
  EXPECT_EQ(count(store->calls(), "item " + first.text()), 2U);
  EXPECT_EQ(count(store->calls(), "item " + gone.text()), 1U);
  EXPECT_EQ(callsOf(queue->calls(), "enqueue"),
            (Strings{enqueue(Kind::shotText, first), enqueue(Kind::shotText, first)}));
}

TEST_F(LibraryIndexerTest, QueuesTheReadingsAnItemLacksByItsStatesAndTheSettings) {
  // One row gives an item's state and the settings, then the state writes and jobs expected from
  // `indexMissing`. The item's id and file are random, so they are left out of the rows and filled
  // in by the loop.
  struct Case {
    std::string name;
    LibraryItemKind kind;
    ItemIndexing indexing;
    bool includingFailed;
    std::set<Kind> switchedOff;
    // Used for series only: the part to read next. Without one, a series gets neither a state nor
    // a job.
    std::optional<std::int64_t> nextPart;
    Strings setIndexing;                               // "<state> <kind> <force>"
    std::vector<FakeIndexerQueue::Enqueued> enqueued;  // item and file filled in below
  };
  // The rows show that a missing, off or pending reading is queued, a done one is not, and a
  // failed one only when asked for. Asking for failed readings also sets the last flag of both the
  // state write and the job. A kind switched off is written as off and gets no job.
  const Case cases[] = {
      {"a new screenshot",
       LibraryItemKind::screenshot,
       {},
       false,
       {},
       {},
       {"pending shotText false"},
       {{Kind::shotText, {}, {}, "en-GB", std::nullopt, false}}},
      {"a gif", LibraryItemKind::gif, {}, false, {}, {}, {}, {}},
      {"a recording read but for a failed screen text",
       LibraryItemKind::recording,
       states({{Kind::transcript, State::done}, {Kind::screenText, State::failed}}),
       false,
       {},
       {},
       {},
       {}},
      {"the same, failed readings included",
       LibraryItemKind::recording,
       states({{Kind::transcript, State::done}, {Kind::screenText, State::failed}}),
       true,
       {},
       {},
       {"pending screenText true"},
       {{Kind::screenText, {}, {}, "en-GB", std::nullopt, true}}},
      {"a reading switched off",
       LibraryItemKind::recording,
       {},
       false,
       {Kind::transcript},
       {},
       {"off transcript false", "pending screenText false"},
       {{Kind::screenText, {}, {}, "en-GB", std::nullopt, false}}},
      {"a reading off, switched on again",
       LibraryItemKind::screenshot,
       states({{Kind::shotText, State::off}}),
       false,
       {},
       {},
       {"pending shotText false"},
       {{Kind::shotText, {}, {}, "en-GB", std::nullopt, false}}},
      {"a series with its third part next",
       LibraryItemKind::series,
       states({{Kind::seriesText, State::pending}}),
       false,
       {},
       2,
       {"pending seriesText false"},
       {{Kind::seriesText, {}, {}, "en-GB", 2, false}}},
      {"a series whose parts are all read, or without sidecar", LibraryItemKind::series, {}, false, {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New doubles and a new indexer for each row, so that calls recorded for one row cannot count
    // in the next.
    store = std::make_shared<FakeIndexerStore>();
    queue = std::make_shared<FakeIndexerQueue>();
    settings = std::make_shared<InMemoryIndexingSettings>(c.switchedOff, "en-GB");
    indexer = LibraryIndexer::make(store, queue, settings, watcher, {executor, executor.get()});
    openStore();
    const LibraryItem made = item(c.kind, 0, c.indexing);
    stored(made);
    store->setNextSeriesPart(made.id, c.nextPart);

    finish(indexer->indexMissing(c.includingFailed));

    Strings expectedStates;
    for (const std::string& call : c.setIndexing) {
      // The id belongs before the last word: "pending shotText false" becomes "setIndexing pending
      // shotText <id> false".
      const auto space = call.rfind(' ');
      expectedStates.push_back("setIndexing " + call.substr(0, space) + " " + made.id.text() + call.substr(space));
    }
    EXPECT_EQ(callsOf(store->calls(), "setIndexing"), expectedStates);
    std::vector<FakeIndexerQueue::Enqueued> expectedJobs = c.enqueued;
    for (FakeIndexerQueue::Enqueued& job : expectedJobs) {
      job.item = made.id;
      job.file = made.fileURL;
    }
    EXPECT_EQ(queue->enqueued(), expectedJobs);
  }
}

TEST_F(LibraryIndexerTest, StartsUpOnceForEveryCaller) {
  const TaskHandle<void> first = begin(indexer->start());
  // Begun before the executor runs, so both calls are waiting for one start-up; the third call
  // below comes after it has ended.
  const TaskHandle<void> second = begin(indexer->start());
  settle();
  EXPECT_TRUE(first.isFinished());
  EXPECT_TRUE(second.isFinished());
  finish(indexer->start());

  // The index opens first, then the folders are compared, and only then are missing readings
  // looked for, so that files found by the comparison are included.
  EXPECT_EQ(store->calls(), (Strings{"openIndex", "reconcile", "itemsToRead false", "folders"}));
  EXPECT_EQ(queue->calls(), (Strings{"start", "updates"}));
  EXPECT_EQ(watcher->watchedFolders(),
            (std::vector<std::vector<std::filesystem::path>>{{"/Library/Pictures", "/Library/Movies"}}));
}

TEST_F(LibraryIndexerTest, StartsTheQueueAndBothLoopsWhenTheStoreDoesNotOpen) {
  store->failOpening(LibraryIndexError::indexUnavailable(14));
  finish(indexer->start());

  EXPECT_EQ(queue->calls(), (Strings{"start", "updates"}));
  EXPECT_EQ(watcher->listenerCount(), 1U);
  const std::string notOpen = LibraryIndexError::notOpen().reason();
  // The opening logs its own error, whereas the comparison is still tried and reports that the
  // index is not open.
  EXPECT_EQ(messages(), (Strings{"the library did not open: " + LibraryIndexError::indexUnavailable(14).reason(),
                                 "the folders were not compared: " + notOpen}));

  // Both loops follow their streams: a folder change compares again, a queue report is listened to.
  watcher->notify();
  settle();
  EXPECT_EQ(messages().back(), "the folders were not compared: " + notOpen);
  // One comparison from the start-up and one from the folder change.
  EXPECT_EQ(count(store->calls(), "reconcile"), 2U);
  // A failed job makes the indexer ask whether its file still exists, so this lookup proves that
  // the report was heard.
  UnderstandingJob job{Uuid::random(), Kind::shotText, Uuid::random(), "/Library/Pictures/a.png", {}, {}, {}};
  queue->publish({{{job, UnderstandingJobPhase::failed(UnderstandingError::unreadable())}}, {}});
  settle();
  EXPECT_EQ(callsOf(store->calls(), "hasFile"), Strings{"hasFile /Library/Pictures/a.png"});
}

TEST_F(LibraryIndexerTest, FilesAHandInMadeBeforeStartOnceTheStoreHasOpened) {
  store->opening.hold();
  const TaskHandle<void> handIn = begin(indexer->shotSaved({"/Library/Pictures/a.png", {}}));
  settle();
  // The hand-in alone has begun the opening, and nothing is filed while that is held.
  EXPECT_EQ(store->calls(), Strings{"openIndex"});

  store->opening.releaseAll();
  settle();
  EXPECT_TRUE(handIn.isFinished());
  EXPECT_EQ(callsOf(store->calls(), "ingestFile"), Strings{"ingestFile /Library/Pictures/a.png"});
  EXPECT_FALSE(callsOf(queue->calls(), "enqueue").empty());
  // The hand-in began the start-up, which a later start() only waits for.
  finish(indexer->start());
  EXPECT_EQ(count(store->calls(), "openIndex"), 1U);
  EXPECT_EQ(count(queue->calls(), "start"), 1U);
}

TEST_F(LibraryIndexerTest, StopDuringStartUpLeavesNoLoopRunning) {
  store->opening.hold();
  const TaskHandle<void> startup = begin(indexer->start());
  settle();
  // The stop ends without waiting for the held start-up.
  finish(indexer->stop());

  store->opening.releaseAll();
  settle();
  EXPECT_TRUE(startup.isFinished());
  EXPECT_EQ(watcher->listenerCount(), 0U);
  // The start-up goes on and starts the queue, but no "updates" follows, so nothing listens to its
  // reports.
  EXPECT_EQ(queue->calls(), (Strings{"finishForTermination", "start"}));
}

TEST_F(LibraryIndexerTest, StopEndsBothLoopsAndFinishesTheQueue) {
  finish(indexer->start());
  finish(indexer->stop());
  EXPECT_EQ(watcher->listenerCount(), 0U);
  EXPECT_EQ(queue->calls(), (Strings{"start", "updates", "finishForTermination"}));
  watcher->notify();
  settle();
  // The single comparison is the one from the start-up; the folder change after the stop adds
  // none.
  EXPECT_EQ(count(store->calls(), "reconcile"), 1U);
}

TEST_F(LibraryIndexerTest, AFilingThatChangedContentCancelsTheReplacedItemThenReadsTheFileAgain) {
  finish(indexer->start());
  LibraryItem filed = item(LibraryItemKind::screenshot, 0, states({{Kind::shotText, State::done}}));
  const Uuid replaced = Uuid::random();
  // The filing answers with the item, the id of the one it replaced and the mark that the content
  // changed. Because of that mark, a reading already done is forgotten and queued again.
  store->willIngest(filed.fileURL, {filed, replaced, true});

  finish(indexer->fileSaved(filed.fileURL));

  EXPECT_EQ(queue->calls(),
            (Strings{"start", "updates", cancel(replaced), cancel(filed.id), enqueue(Kind::shotText, filed.id)}));
  EXPECT_EQ(count(store->calls(), "forgetReadings " + filed.id.text()), 1U);
  // A plain file brings no facts of its own, unlike a shot or a recording.
  EXPECT_EQ(store->ingestedFacts(), std::vector<ItemFacts>{ItemFacts{}});
}

TEST_F(LibraryIndexerTest, AFailedHandInIsLoggedAndChangesNothing) {
  store->failOpening(LibraryIndexError::indexUnavailable(14));
  finish(indexer->shotSaved({"/Library/Pictures/a.png", {}}));
  finish(indexer->recordingStarted({Uuid::random(), {}, std::nullopt}));

  const std::string notOpen = LibraryIndexError::notOpen().reason();
  const Strings logged = messages();
  // Searched for rather than compared as a whole, because the failed start-up logs its own
  // messages too.
  EXPECT_NE(std::ranges::find(logged, "a saved file was not filed: " + notOpen), logged.end());
  EXPECT_NE(std::ranges::find(logged, "a started recording was not filed: " + notOpen), logged.end());
  EXPECT_EQ(indexer->changesTold(), 0);
  EXPECT_TRUE(callsOf(queue->calls(), "enqueue").empty());
  EXPECT_TRUE(callsOf(queue->calls(), "cancelJobs").empty());
}

TEST_F(LibraryIndexerTest, AMovedLibraryIsFollowedAndWatchedOnceTheStartUpHasBegun) {
  openStore();
  const Uuid waiting = stored(item(LibraryItemKind::screenshot));
  const LibraryFolders moved("/Elsewhere/Pictures", "/Elsewhere/Movies");

  // The move is followed without a start-up: the waiting item is cancelled and queued again, but
  // no folder is watched yet.
  finish(indexer->libraryMoved(moved));
  EXPECT_EQ(queue->calls(), (Strings{cancel(waiting), enqueue(Kind::shotText, waiting)}));
  EXPECT_EQ(indexer->changesTold(), 1);
  EXPECT_EQ(watcher->listenerCount(), 0U);

  finish(indexer->start());
  finish(indexer->stop());
  finish(indexer->libraryMoved(moved));
  // Stopping had ended the watching, but the start-up has begun once, so a move sets up a new
  // listener on the new folders.
  EXPECT_EQ(watcher->listenerCount(), 1U);
  EXPECT_EQ(watcher->watchedFolders().back(),
            (std::vector<std::filesystem::path>{"/Elsewhere/Pictures", "/Elsewhere/Movies"}));
}

TEST_F(LibraryIndexerTest, AMovedLibraryThatDoesNotOpenIsLoggedAndNotFollowed) {
  // The index was never opened here, so the move fails before it looks for items to read.
  finish(indexer->libraryMoved(LibraryFolders("/Elsewhere/Pictures", "/Elsewhere/Movies")));
  EXPECT_EQ(messages(), Strings{"the moved library did not open: " + LibraryIndexError::notOpen().reason()});
  EXPECT_EQ(indexer->changesTold(), 0);
  EXPECT_EQ(callsOf(store->calls(), "itemsToRead"), Strings{});
}

TEST_F(LibraryIndexerTest, OpenAgainAnswersTheStoresErrorAndQueuesNothing) {
  store->failOpening(LibraryIndexError::indexUnavailable(14));
  stored(item(LibraryItemKind::screenshot));
  // The error goes back to the caller as a value, and the item stored beforehand stays unqueued.
  EXPECT_EQ(finish(indexer->openAgain()), unexpected(LibraryIndexError::indexUnavailable(14)));
  EXPECT_TRUE(callsOf(queue->calls(), "enqueue").empty());

  // Clears the failure, so the second attempt opens the index and queues that same item.
  store->failOpening(std::nullopt);
  EXPECT_TRUE(finish(indexer->openAgain()).has_value());
  EXPECT_EQ(callsOf(queue->calls(), "enqueue").size(), 1U);
}

}  // namespace
}  // namespace quorvel
