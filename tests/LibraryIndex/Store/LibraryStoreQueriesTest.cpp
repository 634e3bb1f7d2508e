/*
 * Tests the reading side of the store: lists, pages, counts, and lookups with and without an open
 * index. The fixture opens the store in its constructor, and item() then ingests files with chosen
 * creation times, so the expected order follows from the minutes passed in. Lists are compared as
 * identifiers through ids(), which also fails the test when the query itself failed.
 */
#include <gtest/gtest.h>

#include "LibraryStoreFixture.h"

namespace quorvel {
namespace {

using namespace testing;
using Kind = UnderstandingJobKind;
using State = IndexingState;

class LibraryStoreQueriesTest : public LibraryStoreFixture {
 protected:
  LibraryStoreQueriesTest() { opened(); }

  // An item created `minutes` after the epoch, with the given reading states set.
  Uuid item(const fs::path& url, int minutes, const std::vector<std::pair<Kind, State>>& states = {}) {
    const auto filed =
        store.ingestFile(url, std::nullopt, ItemFacts{.createdAt = epoch + std::chrono::minutes(minutes)});
    EXPECT_TRUE(filed);
    const Uuid id = filed ? filed->item.id : Uuid();
    // Forced, so that the state is set whatever stood there before; the expected true means that
    // it really changed.
    for (const auto& [kind, state] : states) EXPECT_EQ(store.setIndexing(state, kind, id, true), true);
    return id;
  }

  // A failed query is noted as a failure and gives an empty list, so the comparison that follows
  // can still run.
  std::vector<Uuid> ids(const Expected<std::vector<LibraryItem>, LibraryIndexError>& items) const {
    EXPECT_TRUE(items);
    std::vector<Uuid> ids;
    if (items) {
      for (const LibraryItem& item : *items) ids.push_back(item.id);
    }
    return ids;
  }
};

// The flag decides whether failed readings are offered again: Failed.mov appears with true and is
// left out with false. A reading that is off or in an unsupported language still counts as not
// done, and one such reading is enough even if the transcript is finished.
TEST_F(LibraryStoreQueriesTest, ItemsToReadAreThoseWithAReadingNotDone) {
  const Uuid unread = item(file(pictures, "Unread.png"), 9);
  const Uuid pending = item(file(pictures, "Pending.png"), 8, {{Kind::shotText, State::pending}});
  item(file(pictures, "Done.png"), 7, {{Kind::shotText, State::done}});
  const Uuid screenFailed =
      item(file(movies, "Failed.mov"), 6, {{Kind::transcript, State::done}, {Kind::screenText, State::failed}});
  const Uuid screenOff =
      item(file(movies, "Off.mov"), 5, {{Kind::transcript, State::done}, {Kind::screenText, State::off}});
  const Uuid series = Uuid::random();
  ASSERT_TRUE(store.ingestFile(seriesFolder("Series", series), std::nullopt, ItemFacts{.createdAt = epoch}));
  ASSERT_EQ(store.setIndexing(State::languageNotSupported, Kind::seriesText, series, true), true);
  // The newest item of all, yet in neither list: a GIF has no reading to wait for.
  item(file(pictures, "Loop.gif"), 10);

  EXPECT_EQ(ids(store.itemsToRead(false)), (std::vector{unread, pending, screenOff, series}));
  EXPECT_EQ(ids(store.itemsToRead(true)), (std::vector{unread, pending, screenFailed, screenOff, series}));
}

// By age the order is the two ties at minute 5, the movie at 3, the series at 2 and the older
// picture at 1. A page of 2 that skips 1 therefore holds the second tie and the movie, and
// skipping 5 leaves nothing.
TEST_F(LibraryStoreQueriesTest, PagesComeNewestFirstWithTiesByIdentifier) {
  const Uuid older = item(file(pictures, "Older.png"), 1);
  const Uuid tieOne = item(file(pictures, "Tie one.png"), 5);
  const Uuid tieTwo = item(file(pictures, "Tie two.png"), 5);
  const Uuid movie = item(file(movies, "Movie.mov"), 3);
  const Uuid series = Uuid::random();
  ASSERT_TRUE(store.ingestFile(seriesFolder("Series", series), std::nullopt,
                               ItemFacts{.createdAt = epoch + std::chrono::minutes(2)}));
  // Identifiers are random, so their order is worked out here. std::minmax returns references,
  // which is fine for these named variables but would not be for temporaries.
  const auto [first, second] = std::minmax(tieOne, tieTwo);

  EXPECT_EQ(ids(store.items(LibraryFilter::screenshots, 10, 0)), (std::vector{first, second, series, older}));
  // A series counts as a screenshot in this filter, which makes four.
  EXPECT_EQ(store.count(LibraryFilter::screenshots), 4);
  EXPECT_EQ(ids(store.items(LibraryFilter::all, 2, 1)), (std::vector{second, movie}));
  EXPECT_EQ(ids(store.items(LibraryFilter::recordings, 10, 0)), std::vector{movie});
  EXPECT_TRUE(ids(store.items(LibraryFilter::all, 10, 5)).empty());
  EXPECT_EQ(store.item(Uuid::random()).value(), std::nullopt);
}

// Sidecars are read from disk, so a store that was never opened can still return them, while rows
// and searches need the index.
TEST_F(LibraryStoreQueriesTest, ASidecarIsReadWithoutAnOpenIndex) {
  const Uuid id = item(file(pictures, "Shot.png"), 1);
  IsolatedLibraryStore closed(configuration());
  EXPECT_EQ(closed.item(id).error(), LibraryIndexError::notOpen());
  EXPECT_EQ(closed.itemsToRead(true).error(), LibraryIndexError::notOpen());
  // An empty search text has no hits, and that answer comes before the check for an open index.
  EXPECT_EQ(closed.search("", LibraryFilter::all, 5), std::vector<SearchHit>());
  EXPECT_EQ(closed.search("shot", LibraryFilter::all, 5).error(), LibraryIndexError::notOpen());
  ASSERT_TRUE(closed.sidecar(id));
  EXPECT_EQ(closed.sidecar(id)->file, "Shot.png");
  EXPECT_EQ(closed.sidecar(Uuid::random()), std::nullopt);
}

}  // namespace
}  // namespace quorvel
