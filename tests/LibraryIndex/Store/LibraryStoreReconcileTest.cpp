/*
 * Checks how the library store brings its index in line with the files on disk. The tests add,
 * move, rewrite or delete files, run a reconcile, and compare the changes it reports with the
 * item, the tag and the sidecar kept for the file. The identifier ties these together: the tag
 * carries it along when a file moves, and the sidecar holds the readings under it. Folders, tags,
 * clock and injected write faults come from the fixture and are shared by all steps of a test, so
 * a file has to be filed before it can be read, moved or lost.
 */
#include <gtest/gtest.h>

#include "LibraryStoreFixture.h"
#include "LibraryIndex/Store/LibraryWalk.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel {
namespace {

using namespace testing;

// Adds two steps that build on each other: filing one new file, then storing a reading under the
// identifier this gave. A later reconcile can then show whether the reading was kept or dropped.
class LibraryStoreReconcileTest : public LibraryStoreFixture {
 protected:
  // Files a new file through a reconcile and answers its identifier.
  Uuid filed(const fs::path& url) {
    // The file must be the one thing not yet filed, or the count of 1 below fails. Tests with
    // several new files reconcile by themselves.
    const auto changes = store.reconcile();
    EXPECT_TRUE(changes);
    EXPECT_EQ(changes->added.size(), 1U);
    const auto id = tags->itemID(url);
    EXPECT_TRUE(id);
    // After a failed expectation the test still runs on, so an empty tag becomes a default
    // identifier instead of an empty optional being dereferenced.
    return id.value_or(Uuid());
  }

  // The assertion returns from this helper alone. A failed store is reported, but the calling test
  // carries on.
  void read(const Uuid& id) { ASSERT_TRUE(store.store(UnderstandingResult{wordsOnScreen()}, jobFor(id))); }
};

TEST_F(LibraryStoreReconcileTest, NewFilesAreFiledAndAnUnchangedLibraryChangesNothing) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const fs::path movie = file(movies, "Talk/Recording.mov");
  file(pictures, "Notes.txt");

  const auto first = store.reconcile();
  ASSERT_TRUE(first);
  // Three files were written, but the text file is no item. The two others come in the order
  // pictures, then movies, which the next lines rely on.
  ASSERT_EQ(first->added.size(), 2U);
  EXPECT_EQ(first->added[0], tags->itemID(shot));
  EXPECT_EQ(first->added[1], tags->itemID(movie));
  EXPECT_EQ(store.item(first->added[1])->value().fileURL, movie);

  // Taken before the second pass and compared after it, this shows that an unchanged file does not
  // even get its sidecar written again.
  const auto stamp = fs::last_write_time(sidecarFile(LibraryFolder::pictures, first->added[0]));
  QuorvelCore::LogCapture log;
  // Created after the first pass, so that the two additions are not among the changes it records.
  ChangeRecorder changes(store);
  const auto second = store.reconcile();
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->isEmpty());
  EXPECT_TRUE(changes.taken().empty());
  EXPECT_TRUE(log.messages("LibraryIndex").empty());
  EXPECT_EQ(fs::last_write_time(sidecarFile(LibraryFolder::pictures, first->added[0])), stamp);
}

TEST_F(LibraryStoreReconcileTest, AFileIsChangedWhenItsSizeOrItsTimeMovedByTwoMillisecondsOrMore) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const Uuid id = filed(shot);
  read(id);

  // One state of the file on disk, and whether the store must take it for a changed file. The
  // cases build on one another: the third keeps the second's time, so its size alone differs, 11
  // bytes against 6.
  struct Case {
    const char* name;
    std::string contents;
    Date modified;
    bool changed;
  };
  const std::vector<Case> cases = {
      {"1 ms later is the same file", "pixels", epoch + std::chrono::milliseconds(1), false},
      {"3 ms later is another file", "pixels", epoch + std::chrono::milliseconds(3), true},
      {"another size is another file", "more pixels", epoch + std::chrono::milliseconds(3), true},
  };
  for (const Case& situation : cases) {
    SCOPED_TRACE(situation.name);
    // A case that counts as changed drops the text, so the reading is stored anew before each one.
    // Otherwise the check for a kept text would depend on the case before.
    read(id);
    writeFile(shot, situation.contents);
    // Has to follow the write, which sets the time to the present.
    setModified(shot, situation.modified);
    const auto changes = store.reconcile();
    ASSERT_TRUE(changes);
    EXPECT_EQ(*changes, situation.changed ? LibraryChanges{.updated = {id}} : LibraryChanges{});
    // A changed file loses its text because the reading belonged to the old contents; a difference
    // of 1 ms keeps it.
    EXPECT_EQ(store.sidecar(id)->text.has_value(), !situation.changed);
    EXPECT_EQ(store.item(id)->value().sizeBytes, static_cast<std::int64_t>(situation.contents.size()));
  }
}

TEST_F(LibraryStoreReconcileTest, ARenamedTaggedFileIsMovedWithItsReadings) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const Uuid id = filed(shot);
  read(id);
  const fs::path renamed = pictures / "2025" / "Renamed.png";
  moveTagged(shot, renamed);

  // Reported as moved but not as updated, so the reading stays valid under the new path.
  EXPECT_EQ(store.reconcile(), (LibraryChanges{.moved = {id}}));
  EXPECT_EQ(store.item(id)->value().fileURL, renamed);
  EXPECT_TRUE(store.sidecar(id)->text);

  const fs::path again = pictures / "Again.png";
  moveTagged(renamed, again);
  writeFile(again, "other pixels");
  // Gives the rewritten file a fixed time in place of the moment it was written.
  setModified(again, epoch);
  // One pass finds both a new place and new contents, so the identifier stands in both lists, and
  // the text goes as for any updated file.
  EXPECT_EQ(store.reconcile(), (LibraryChanges{.moved = {id}, .updated = {id}}));
  EXPECT_FALSE(store.sidecar(id)->text);
}

TEST_F(LibraryStoreReconcileTest, AFileMovedFromPicturesToMoviesTakesItsSidecarAlong) {
  opened();
  const fs::path gif = file(pictures, "Loop.gif");
  const Uuid id = filed(gif);
  const fs::path moved = movies / "Loop.gif";
  moveTagged(gif, moved);

  EXPECT_EQ(store.reconcile(), (LibraryChanges{.moved = {id}}));
  // Sidecars are kept apart for pictures and movies. A move between the two must leave exactly
  // one, or the same identifier would be described twice.
  EXPECT_FALSE(fs::exists(sidecarFile(LibraryFolder::pictures, id)));
  EXPECT_TRUE(fs::exists(sidecarFile(LibraryFolder::movies, id)));
  EXPECT_EQ(store.item(id)->value().fileURL, moved);
}

TEST_F(LibraryStoreReconcileTest, ACopyBesideItsOriginalBecomesANewItemWithANewTag) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const Uuid id = filed(shot);
  const fs::path copy = file(pictures, "Shot copy.png");
  // Gives the copy the original's identifier, so two files claim the same one when the reconcile
  // starts.
  tags->setItemID(id, copy);

  const auto changes = store.reconcile();
  ASSERT_TRUE(changes);
  ASSERT_EQ(changes->added.size(), 1U);
  EXPECT_NE(changes->added[0], id);
  // The file at the known path keeps its identifier, and the tag on the copy is overwritten with
  // the new one.
  EXPECT_EQ(tags->itemID(copy), changes->added[0]);
  EXPECT_EQ(tags->itemID(shot), id);
  EXPECT_TRUE(changes->moved.empty());
}

TEST_F(LibraryStoreReconcileTest, ADeletedFileIsMissingUntilItComesBackWithItsReadings) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const Uuid id = filed(shot);
  read(id);
  // The root lies outside both library folders, so for the store the file is gone although it
  // still exists with its tag.
  const fs::path kept = root / "Kept.png";
  moveTagged(shot, kept);
  // Not a whole number of milliseconds, so the comparison below holds only if the sidecar keeps
  // the rounded time.
  now += std::chrono::microseconds(2500);

  EXPECT_EQ(store.reconcile(), (LibraryChanges{.removed = {id}}));
  // The lookup itself succeeds and holds no item, which differs from a lookup that fails.
  EXPECT_EQ(store.item(id).value(), std::nullopt);
  EXPECT_EQ(store.sidecar(id)->missingSince, LibraryDates::roundedToMilliseconds(now));

  moveTagged(kept, shot);
  // A returning file is reported as added, not moved, yet under its old identifier. The sidecar
  // outlived the absence, which is why the text is back as well.
  EXPECT_EQ(store.reconcile(), (LibraryChanges{.added = {id}}));
  const auto restored = store.sidecar(id);
  EXPECT_EQ(restored->missingSince, std::nullopt);
  EXPECT_TRUE(restored->text);
  EXPECT_EQ(store.item(id)->value().fileURL, shot);
}

// The store walks large folders outside its turns; what came in between the walk and the turn is
// not taken for gone, what went before the walk is.
TEST_F(LibraryStoreReconcileTest, FilesHandedInAfterAnEarlierWalkAreNotGone) {
  opened();
  const fs::path kept = file(pictures, "Kept.png");
  const fs::path deleted = file(pictures, "Deleted.png");
  ASSERT_EQ(store.reconcile()->added.size(), 2U);
  const Uuid deletedID = tags->itemID(deleted).value();
  fs::remove(deleted);

  // Walked after the deletion and before the late file exists, so the list holds Kept.png alone.
  // Deleted.png and Late.png are both absent from it, for opposite reasons.
  std::vector<FoundFile> walked = LibraryWalk::walkFolders(store.folders(), std::nullopt);
  const fs::path late = file(pictures, "Late.png");
  const Uuid lateID = store.ingestFile(late, std::nullopt, {})->item.id;

  EXPECT_EQ(store.reconcile(store.folders(), std::move(walked)), (LibraryChanges{.removed = {deletedID}}));
  EXPECT_EQ(store.item(lateID)->value().fileURL, late);
  EXPECT_TRUE(store.item(tags->itemID(kept).value())->has_value());

  // These folders are not the store's own. Were the empty walk taken at its word, both remaining
  // files would be reported as removed.
  const LibraryFolders elsewhere(pictures / "elsewhere", movies);
  EXPECT_EQ(store.reconcile(elsewhere, {}), LibraryChanges{}) << "folders changed since: walked again";
}

TEST_F(LibraryStoreReconcileTest, AGoneFileWithoutSidecarOnlyLosesItsRows) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const Uuid id = filed(shot);
  fs::remove(shot);
  // With the sidecar gone too, there is nothing left in which to note since when the file is
  // missing.
  fs::remove(sidecarFile(LibraryFolder::pictures, id));

  EXPECT_EQ(store.reconcile(), (LibraryChanges{.removed = {id}}));
  EXPECT_EQ(store.count(LibraryFilter::all), 0);
}

TEST_F(LibraryStoreReconcileTest, ASeriesFolderIsOneItemFoundAgainByItsManifest) {
  opened();
  const Uuid id = Uuid::random();
  const fs::path series = seriesFolder("Series", id);

  EXPECT_EQ(store.reconcile(), (LibraryChanges{.added = {id}}));
  EXPECT_EQ(store.item(id)->value().kind, LibraryItemKind::series);
  EXPECT_EQ(store.count(LibraryFilter::all), 1);

  // Moved without its tag: the manifest still names it.
  tags = std::make_shared<InMemoryItemTags>();
  fs::rename(series, pictures / "Renamed series");
  // Opened after the tags were replaced. The move is recognised because the identifier in the
  // manifest matches an item already known; an unknown one would be an addition.
  IsolatedLibraryStore fresh(configuration());
  ASSERT_TRUE(fresh.openIndex());
  EXPECT_EQ(fresh.reconcile(), (LibraryChanges{.moved = {id}}));
}

TEST_F(LibraryStoreReconcileTest, WithoutAManifestNameEveryPictureOfASeriesIsAScreenshot) {
  seriesFolder("Series", Uuid::random());
  LibraryStoreConfiguration plain = configuration();
  // Must happen before the store is built from this configuration. Without the name the folder is
  // walked like any other and its picture counts by itself.
  plain.seriesManifestName.reset();
  IsolatedLibraryStore withoutSeries(plain);
  ASSERT_TRUE(withoutSeries.openIndex());

  const auto changes = withoutSeries.reconcile();
  ASSERT_TRUE(changes);
  ASSERT_EQ(changes->added.size(), 1U);
  EXPECT_EQ(withoutSeries.item(changes->added[0])->value().kind, LibraryItemKind::screenshot);
}

TEST_F(LibraryStoreReconcileTest, HiddenEntriesAndLinksAreNeverItems) {
  opened();
  file(pictures, ".hidden.png");
  file(pictures, ".Hidden folder/Shot.png");
  // Lies outside the library folders, so it could become an item only through one of the two links
  // below.
  const fs::path target = file(root.path(), "Target.png");
  fs::create_symlink(target, pictures / "Link.png");
  fs::create_directory_symlink(root.path(), pictures / "Linked folder");

  const auto changes = store.reconcile();
  ASSERT_TRUE(changes);
  EXPECT_TRUE(changes->isEmpty());
  // The link must not be tagged either, not merely be missing from the changes.
  EXPECT_EQ(tags->itemID(pictures / "Link.png"), std::nullopt);
}

TEST_F(LibraryStoreReconcileTest, AFileWhoseSidecarCannotBeWrittenIsLeftOutOnceLoggedAndTheRestGoesOn) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const fs::path movie = file(movies, "Recording.mov");
  failSidecarWritesIn(movies);
  QuorvelCore::LogCapture log;
  ChangeRecorder changes(store);

  const auto first = store.reconcile();
  ASSERT_TRUE(first);
  ASSERT_TRUE(tags->itemID(shot));
  EXPECT_EQ(*first, (LibraryChanges{.added = {*tags->itemID(shot)}}));
  // The movie fails again, but a second failure is no change, so the recorder below still holds
  // just the first pass.
  EXPECT_EQ(store.reconcile(), LibraryChanges{});
  EXPECT_EQ(changes.taken(), std::vector{*first});
  const auto lines = log.messages("LibraryIndex");
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_NE(lines[0].find(movie.string()), std::string::npos) << lines[0];

  // The file was left out, not given up: once writing works, the next pass files it without
  // further help.
  calls.clearFaults();
  const auto retried = store.reconcile();
  ASSERT_TRUE(retried);
  EXPECT_EQ(retried->added, std::vector{*tags->itemID(movie)});
}

TEST_F(LibraryStoreReconcileTest, AMovedFileWhoseNewSidecarCannotBeWrittenStaysWhereItWasKnown) {
  opened();
  const fs::path gif = file(pictures, "Loop.gif");
  const Uuid id = filed(gif);
  read(id);
  moveTagged(gif, movies / "Loop.gif");
  failSidecarWritesIn(movies);

  // The new sidecar could not be written, so the move is not reported and the old sidecar stays.
  // Removing that one first would have lost the reading.
  EXPECT_EQ(store.reconcile(), LibraryChanges{});
  const auto kept = store.readSidecar(id);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->folder, LibraryFolder::pictures);
  EXPECT_TRUE(kept->sidecar.text);
  // The index still names the old path although the file has left it, so index and sidecar agree
  // until the move succeeds.
  EXPECT_EQ(store.item(id)->value().fileURL, gif);

  calls.clearFaults();
  EXPECT_EQ(store.reconcile(), (LibraryChanges{.moved = {id}}));
  EXPECT_TRUE(store.sidecar(id)->text);
}

TEST_F(LibraryStoreReconcileTest, AFileNameThatIsNotUtf8IsFiledAndFoundAgainFromItsSidecar) {
  opened();
  // In UTF-8 the byte e9 needs continuation bytes after it and ff never occurs. The space and the
  // dot also end the two hex escapes, which would otherwise take in following hex digits.
  const fs::path odd = file(pictures, "Caf\xe9 \xff.png");
  file(pictures, "Shot.png");
  const auto first = store.reconcile();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->added.size(), 2U);
  const auto id = tags->itemID(odd);
  ASSERT_TRUE(id);
  EXPECT_EQ(store.item(*id)->value().fileURL, odd);
  EXPECT_EQ(store.sidecar(*id)->file, "Caf\xe9 \xff.png");

  // The path must survive the way through the sidecar byte for byte. A replaced character would
  // make the file look moved or gone.
  EXPECT_EQ(store.rebuild(), LibraryChanges{}) << "the index filled from the sidecars knows it at its place";
  EXPECT_EQ(store.item(*id)->value().fileURL, odd);
}

TEST_F(LibraryStoreReconcileTest, ChangingFoldersRefillsFromTheirSidecars) {
  // A store that is not open reports the error but takes the new folders all the same, as the next
  // line shows.
  EXPECT_EQ(store.changeFolders(LibraryFolders(root / "Other pictures", movies)).error(), LibraryIndexError::notOpen());
  EXPECT_EQ(store.folders(), LibraryFolders(root / "Other pictures", movies));
  EXPECT_EQ(store.rebuild().error(), LibraryIndexError::notOpen());

  // Still not open, so this fails too, yet it sets the folders back for the rest of the test.
  EXPECT_FALSE(store.changeFolders(LibraryFolders(pictures, movies)));
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const Uuid id = filed(shot);
  read(id);
  fs::rename(pictures, root / "Moved pictures");

  const auto changes = store.changeFolders(LibraryFolders(root / "Moved pictures", movies));
  ASSERT_TRUE(changes);
  // The path of the file differs now, but its place within the library folder does not, so nothing
  // counts as moved.
  EXPECT_TRUE(changes->isEmpty());
  EXPECT_EQ(store.item(id)->value().fileURL, root / "Moved pictures" / "Shot.png");
  EXPECT_TRUE(store.sidecar(id)->text);
}

}  // namespace
}  // namespace quorvel
