/*
 * Tests what openIndex() does with the index file and the sidecars it finds: fill a new index,
 * catch up a kept one, rebuild one that cannot be migrated, and remove sidecars of files long
 * gone. Tests write sidecars straight to disk with put(), behind the store's back, and then open
 * the store or a second one built from the same configuration as a relaunch. The captured log
 * lines show which of these paths an opening took and how many sidecars it handled.
 */
#include <gtest/gtest.h>

#include "LibraryIndex/Sql/IndexConnection.h"
#include "LibraryStoreFixture.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

using namespace testing;

const Uuid idD = *Uuid::parse("D0000000-0000-4000-8000-000000000004");

class LibraryStoreOpeningTest : public LibraryStoreFixture {
 protected:
  // Builds a sidecar that belongs in the index: saved, and without a missingSince date. The
  // picture itself is not created, since these openings work from the sidecars.
  LibrarySidecar listed(const Uuid& id, const std::string& file = "Shot.png") const {
    return LibrarySidecar(id, LibraryItemKind::screenshot, LibrarySidecar::FileState::saved, file, epoch, epoch, 6,
                          epoch);
  }

  // Writes past the store, so an index that is already open does not learn of the change.
  void put(LibraryFolder folder, const LibrarySidecar& sidecar) {
    ASSERT_TRUE(SidecarFolder(sidecarFile(folder, sidecar.id).parent_path()).write(sidecar));
  }

  std::vector<std::string> logged(const QuorvelCore::LogCapture& log) const { return log.messages("LibraryIndex"); }
};

TEST_F(LibraryStoreOpeningTest, AFirstStartCreatesAnEmptyIndex) {
  QuorvelCore::LogCapture log;
  // Asking before the opening gives an error, not an empty answer, so a closed store cannot be
  // mistaken for an empty library.
  EXPECT_EQ(store.item(idA).error(), LibraryIndexError::notOpen());
  ASSERT_TRUE(store.openIndex());
  EXPECT_TRUE(store.isOpen());
  EXPECT_TRUE(fs::exists(root / "Library.sqlite"));
  EXPECT_EQ(logged(log), std::vector<std::string>{"index filled from sidecars: 0 items, 0 not read"});
}

// Five sidecars are on disk. The recording in progress and the missing file are passed over
// without being counted, and the malformed one counts as not read. The two for idA count as 2
// items but share one row, so the index lists 1.
TEST_F(LibraryStoreOpeningTest, ANewIndexIsFilledFromTheListedSidecarsOfBothFolders) {
  put(LibraryFolder::pictures, listed(idA));
  LibrarySidecar recording(idB, LibraryItemKind::recording, LibrarySidecar::FileState::recording, std::nullopt, epoch,
                           epoch, 0);
  put(LibraryFolder::movies, recording);
  LibrarySidecar missing = listed(idC);
  missing.missingSince = epoch;
  put(LibraryFolder::pictures, missing);
  writeFile(sidecarFile(LibraryFolder::pictures, idD), "{\"not\": \"a sidecar\"}");
  LibrarySidecar inMovies = listed(idA, "Other.png");
  put(LibraryFolder::movies, inMovies);
  QuorvelCore::LogCapture log;

  ASSERT_TRUE(store.openIndex());
  EXPECT_EQ(logged(log), std::vector<std::string>{"index filled from sidecars: 2 items, 1 not read"});
  EXPECT_EQ(store.count(LibraryFilter::all), 1);
  // Of the two sidecars with the same identifier, the one in the movies folder ends up in the row.
  EXPECT_EQ(store.item(idA)->value().fileURL, movies / "Other.png");
}

TEST_F(LibraryStoreOpeningTest, AKeptIndexRereadsOnlyTheSidecarsThatChanged) {
  put(LibraryFolder::pictures, listed(idA));
  put(LibraryFolder::pictures, listed(idB, "Other.png"));
  ASSERT_TRUE(store.openIndex());

  LibrarySidecar renamedApp = listed(idA);
  renamedApp.appName = "Editor";
  put(LibraryFolder::pictures, renamedApp);
  // Moves the date back instead of forward: a sidecar counts as changed when its date differs, not
  // just when it is newer.
  setModified(sidecarFile(LibraryFolder::pictures, idA), epoch - std::chrono::hours(48));
  LibrarySidecar gone = listed(idB, "Other.png");
  // A sidecar that now says its file is missing loses its row in the catch-up.
  gone.missingSince = now;
  put(LibraryFolder::pictures, gone);
  // It has no row, so the catch-up neither counts it nor adds it, which is why the log says 2 and
  // not 3.
  put(LibraryFolder::pictures, listed(idC, "Without row.png"));
  QuorvelCore::LogCapture log;

  IsolatedLibraryStore relaunched(configuration());
  ASSERT_TRUE(relaunched.openIndex());
  EXPECT_EQ(logged(log), std::vector<std::string>{"index caught up with 2 sidecars"});
  EXPECT_EQ(relaunched.item(idA)->value().appName, "Editor");
  EXPECT_EQ(relaunched.item(idB).value(), std::nullopt);
  EXPECT_EQ(relaunched.item(idC).value(), std::nullopt);

  IsolatedLibraryStore again(configuration());
  ASSERT_TRUE(again.openIndex());
  // The log still holds the one line from before: the first relaunch noted what it had read, so
  // this one finds nothing to do.
  EXPECT_EQ(logged(log).size(), 1U);
}

// The text is put into a sidecar to show that a rebuilt index can be searched again: it comes from
// the sidecars, not from the old index.
TEST_F(LibraryStoreOpeningTest, AVersionFourIndexThatCannotBeMigratedIsFilledFromTheSidecarsAgain) {
  LibrarySidecar read = listed(idA);
  read.text = LibrarySidecar::TextPart(wordsOnScreen(), epoch);
  put(LibraryFolder::pictures, read);
  put(LibraryFolder::pictures, listed(idB, "Other.png"));
  ASSERT_TRUE(store.openIndex());
  {
    // Makes the file claim version 4 while a table the migration needs is gone. The block ends
    // this connection before the relaunch opens the file.
    auto other = IndexConnection::open(root / "Library.sqlite");
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->write(
        [](IndexSession& session) { return session.executeScript("DROP TABLE owner; PRAGMA user_version = 4"); }));
  }
  QuorvelCore::LogCapture log;

  IsolatedLibraryStore relaunched(configuration());
  ASSERT_TRUE(relaunched.openIndex());
  EXPECT_EQ(logged(log),
            (std::vector<std::string>{"index of version 4 not migrated (no such table: owner); it is made anew",
                                      "index filled from sidecars: 2 items, 0 not read"}));
  EXPECT_EQ(relaunched.count(LibraryFilter::all), 2);
  const auto hits = relaunched.search("hello", LibraryFilter::all, 10);
  ASSERT_TRUE(hits);
  ASSERT_EQ(hits->size(), 1U);
  EXPECT_EQ(hits->front().item.id, idA);
}

TEST_F(LibraryStoreOpeningTest, SidecarsOfFilesGoneLongerThanTheRetentionAreRemoved) {
  ASSERT_TRUE(store.openIndex());
  // This is 30 days. A file gone for one second more loses its sidecar, and one gone for exactly
  // that long keeps it.
  const auto retention = std::chrono::seconds(2592000);
  LibrarySidecar longGone = listed(idA);
  longGone.missingSince = now - retention - std::chrono::seconds(1);
  put(LibraryFolder::pictures, longGone);
  LibrarySidecar justGone = listed(idB);
  justGone.missingSince = now - retention;
  put(LibraryFolder::pictures, justGone);
  // A recording that was never finished has no missingSince date; at 31 days old it is removed all
  // the same.
  LibrarySidecar neverFinished(idC, LibraryItemKind::recording, LibrarySidecar::FileState::recording, std::nullopt,
                               now - std::chrono::days(31), now - std::chrono::days(31), 0);
  put(LibraryFolder::movies, neverFinished);
  LibrarySidecar oldWithoutRow = listed(idD);
  // Age alone is no reason for removal: this sidecar is 400 days old and has no row, but its file
  // is not marked missing.
  oldWithoutRow.addedAt = now - std::chrono::days(400);
  put(LibraryFolder::pictures, oldWithoutRow);
  QuorvelCore::LogCapture log;

  ASSERT_TRUE(store.openIndex());
  EXPECT_FALSE(fs::exists(sidecarFile(LibraryFolder::pictures, idA)));
  EXPECT_TRUE(fs::exists(sidecarFile(LibraryFolder::pictures, idB)));
  EXPECT_FALSE(fs::exists(sidecarFile(LibraryFolder::movies, idC)));
  EXPECT_TRUE(fs::exists(sidecarFile(LibraryFolder::pictures, idD)));
  EXPECT_EQ(logged(log), std::vector<std::string>{"removed 2 sidecars of files long gone"});
}

// The catch-up tells the removal which items still hold rows: one it found gone long ago has none.
TEST_F(LibraryStoreOpeningTest, ASidecarTheCatchUpFindsGoneLongAgoIsRemovedInTheSameOpening) {
  put(LibraryFolder::pictures, listed(idA));
  put(LibraryFolder::pictures, listed(idB, "Other.png"));
  ASSERT_TRUE(store.openIndex());
  LibrarySidecar longGone = listed(idA);
  longGone.missingSince = now - std::chrono::days(31);
  put(LibraryFolder::pictures, longGone);
  // The different date makes the catch-up read this sidecar again; it then drops the row, and the
  // removal that follows can delete the file.
  setModified(sidecarFile(LibraryFolder::pictures, idA), epoch - std::chrono::hours(48));
  QuorvelCore::LogCapture log;

  IsolatedLibraryStore relaunched(configuration());
  ASSERT_TRUE(relaunched.openIndex());
  EXPECT_EQ(relaunched.item(idA).value(), std::nullopt);
  EXPECT_FALSE(fs::exists(sidecarFile(LibraryFolder::pictures, idA)));
  EXPECT_TRUE(fs::exists(sidecarFile(LibraryFolder::pictures, idB)));
  EXPECT_EQ(logged(log), (std::vector<std::string>{"index caught up with 1 sidecars",
                                                   "removed 1 sidecars of files long gone"}));
}

// Opening an open store again skips the catch-up, so the row keeps its empty app name although the
// sidecar on disk already says "Editor".
TEST_F(LibraryStoreOpeningTest, AnOpenStoreOnlyRemovesOldSidecarsWhenOpenedAgain) {
  put(LibraryFolder::pictures, listed(idA));
  ASSERT_TRUE(store.openIndex());
  LibrarySidecar renamedApp = listed(idA);
  renamedApp.appName = "Editor";
  put(LibraryFolder::pictures, renamedApp);

  ASSERT_TRUE(store.openIndex());
  EXPECT_EQ(store.item(idA)->value().appName, std::nullopt);
}

TEST_F(LibraryStoreOpeningTest, ClosingFoldsTheLogIntoTheIndexFileAndTheStoreStaysClosed) {
  put(LibraryFolder::pictures, listed(idA));
  ASSERT_TRUE(store.openIndex());
  const fs::path writeAhead = root / "Library.sqlite-wal";
  ASSERT_TRUE(fs::exists(writeAhead)) << "an open index writes ahead into its log";

  // Closing is final for this store: a later openIndex() fails with notOpen and leaves no new log
  // file behind. Reading the library again takes a new store.
  store.close();
  EXPECT_FALSE(fs::exists(writeAhead));
  EXPECT_EQ(store.item(idA).error(), LibraryIndexError::notOpen());
  EXPECT_EQ(store.openIndex().error(), LibraryIndexError::notOpen());
  EXPECT_FALSE(fs::exists(writeAhead));

  QuorvelCore::LogCapture log;
  IsolatedLibraryStore next{configuration()};
  ASSERT_TRUE(next.openIndex());
  EXPECT_TRUE(logged(log).empty()) << "the index file holds the rows itself: it is kept, not filled again";
  EXPECT_TRUE(next.item(idA)->has_value());
}

}  // namespace
}  // namespace quorvel
