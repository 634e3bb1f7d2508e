/*
 * Tests what ingestFile() does with a file or series folder: which identifier it gets, which facts
 * land in its sidecar, and what is announced. A typical test opens the store, puts a file on disk,
 * ingests it and then compares the returned result with the sidecar, the tag and the recorded
 * changes. Several tests ingest the same path twice or prepare a sidecar through
 * recordingStarted(), because the outcome depends on what the store already knows. The recorder is
 * made after such preparation so that its record holds the step under test alone.
 */
#include <gtest/gtest.h>

#include "LibraryStoreFixture.h"

namespace quorvel {
namespace {

using namespace testing;

using LibraryStoreIngestTest = LibraryStoreFixture;

// The creation date is passed as 1.5 ms past the epoch and kept as 2 ms: sidecar dates hold whole
// milliseconds, and cutting off the fraction would give 1. The size of 6 is the length of
// "pixels", and the modification date is the one file() sets.
TEST_F(LibraryStoreIngestTest, ANewScreenshotBecomesATaggedListedItem) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  ChangeRecorder changes(store);

  const auto filed =
      store.ingestFile(shot, std::nullopt, ItemFacts{.createdAt = epoch + std::chrono::microseconds(1500)});
  ASSERT_TRUE(filed) << filed.error().reason();
  const Uuid id = filed->item.id;
  EXPECT_EQ(filed->replaced, std::nullopt);
  EXPECT_FALSE(filed->contentChanged);
  EXPECT_EQ(filed->item.fileURL, shot);
  EXPECT_EQ(tags->itemID(shot), id);

  const auto sidecar = store.sidecar(id);
  ASSERT_TRUE(sidecar);
  EXPECT_EQ(sidecar->createdAt, epoch + std::chrono::milliseconds(2));
  EXPECT_EQ(sidecar->addedAt, now);
  EXPECT_EQ(sidecar->file, "Shot.png");
  EXPECT_EQ(sidecar->sizeBytes, 6);
  EXPECT_EQ(sidecar->fileModifiedAt, epoch);
  EXPECT_EQ(changes.taken(), (std::vector{LibraryChanges{.added = {id}}}));
}

// The stamp is written with utimensat directly because setModified() takes a Date, which cannot
// hold this one: a signed 64-bit count of nanoseconds from 1970 ends in 2262.
TEST_F(LibraryStoreIngestTest, AFileDatedPastTheClocksRangeKeepsItsLatestDate) {
  opened();
  const fs::path shot = file(pictures, "Future.png");
  // 2300-01-01 00:00:00 UTC.
  const timespec stamp{10'413'792'000, 0};
  const timespec times[2] = {stamp, stamp};
  ASSERT_EQ(::utimensat(AT_FDCWD, shot.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);

  const auto filed = store.ingestFile(shot, std::nullopt, {});
  ASSERT_TRUE(filed) << filed.error().reason();
  const auto sidecar = store.sidecar(filed->item.id);
  ASSERT_TRUE(sidecar);
  // The latest date is floored to milliseconds; rounding it up would step past the maximum.
  EXPECT_EQ(sidecar->fileModifiedAt, std::chrono::floor<std::chrono::milliseconds>(Date::max()));
}

// Sets up places where two sources of an identifier disagree, so that each case shows which one
// wins. The order is the passed identifier, the row at the path, the tag, the manifest, and last a
// fresh one.
TEST_F(LibraryStoreIngestTest, TheIdentifierIsTheFirstOfGivenRowAtThePlaceTagManifestOrANewOne) {
  opened();
  const fs::path tagged = file(pictures, "Tagged.png");
  tags->setItemID(idA, tagged);
  const fs::path known = file(pictures, "Known.png");
  const Uuid atPlace = store.ingestFile(known, std::nullopt, {})->item.id;
  // Set after the ingest, which writes a tag of its own; from here on the tag says idB while the
  // row at this path says atPlace.
  tags->setItemID(idB, known);
  const fs::path taggedSeries = seriesFolder("Tagged series", idC);
  const Uuid taggedSeriesTag = Uuid::random();
  tags->setItemID(taggedSeriesTag, taggedSeries);
  const Uuid manifestID = Uuid::random();
  const fs::path series = seriesFolder("Series", manifestID);
  const fs::path plain = file(pictures, "Plain.png");
  const Uuid given = Uuid::random();

  struct Case {
    const char* name;
    fs::path url;
    std::optional<Uuid> passed;
    // Empty when a new identifier is due, which cannot be known in advance; the test then checks
    // that it differs from identifiers already in use.
    std::optional<Uuid> expected;
  };
  const std::vector<Case> cases = {
      {"a passed identifier wins over the tag", tagged, given, given},
      {"the row at the place wins over the tag", known, std::nullopt, atPlace},
      {"the tag wins over the manifest", taggedSeries, std::nullopt, taggedSeriesTag},
      {"the manifest's identifier", series, std::nullopt, manifestID},
      {"a new identifier", plain, std::nullopt, std::nullopt},
  };
  for (const Case& situation : cases) {
    SCOPED_TRACE(situation.name);
    const auto filed = store.ingestFile(situation.url, situation.passed, {});
    ASSERT_TRUE(filed) << filed.error().reason();
    if (situation.expected) {
      EXPECT_EQ(filed->item.id, *situation.expected);
    } else {
      for (const Uuid& other : {idA, idB, idC, atPlace, manifestID, given}) EXPECT_NE(filed->item.id, other);
    }
    // Whichever source won, the tag ends up with the item's identifier, so the idB set on
    // Known.png is overwritten.
    EXPECT_EQ(tags->itemID(situation.url), filed->item.id);
  }
}

// The passed width of 1024 beats the manifest's 800, while the height of 600, not passed, comes
// from the manifest. Size and duration are the 9000 bytes and 5400 seconds of its closing line,
// not measured from the small files on disk.
TEST_F(LibraryStoreIngestTest, ASeriesFolderTakesItsFactsFromTheManifestUnlessTheCaptureKnowsBetter) {
  opened();
  const Uuid id = Uuid::random();
  const fs::path folder = seriesFolder("Series", id, 5400, 9000);

  const auto filed = store.ingestFile(folder, std::nullopt, ItemFacts{.pixelWidth = 1024});
  ASSERT_TRUE(filed);
  EXPECT_EQ(filed->item.kind, LibraryItemKind::series);
  EXPECT_EQ(filed->item.sizeBytes, 9000);
  EXPECT_EQ(filed->item.durationSeconds, 5400);
  EXPECT_EQ(filed->item.pixelWidth, 1024);
  EXPECT_EQ(filed->item.pixelHeight, 600);
  ASSERT_TRUE(filed->item.series);
  EXPECT_EQ(filed->item.series->firstPicture, "0001.png");
  EXPECT_EQ(store.sidecar(id)->createdAt, *LibrarySidecar::date("2025-03-14T09:00:00.000Z"));
}

// Both files carry a tag with an identifier that has a row elsewhere. What differs is whether the
// file at that row's path still exists: the copy is ingested while the original is there, so it
// gets a new identifier, and the move comes after.
TEST_F(LibraryStoreIngestTest, AMovedFileKeepsItsIdentifierButACopyBesideItsOriginalGetsANewOne) {
  opened();
  const fs::path original = file(pictures, "Shot.png");
  const Uuid id = store.ingestFile(original, std::nullopt, {})->item.id;

  const fs::path copy = file(pictures, "Shot copy.png");
  tags->setItemID(id, copy);
  const auto copied = store.ingestFile(copy, std::nullopt, {});
  ASSERT_TRUE(copied);
  EXPECT_NE(copied->item.id, id);
  EXPECT_EQ(tags->itemID(copy), copied->item.id);

  const fs::path moved = pictures / "Elsewhere" / "Shot.png";
  moveTagged(original, moved);
  ChangeRecorder changes(store);
  const auto filed = store.ingestFile(moved, std::nullopt, {});
  ASSERT_TRUE(filed);
  EXPECT_EQ(filed->item.id, id);
  EXPECT_EQ(filed->item.fileURL, moved);
  // The copy and the moved file make two items; the old path leaves no third one.
  EXPECT_EQ(store.count(LibraryFilter::all), 2);
  // A move is announced as an addition of the same identifier, with nothing under removed.
  EXPECT_EQ(changes.taken(), (std::vector{LibraryChanges{.added = {id}}}));
}

// A path belongs to one item at a time. Passing idA for a path that holds another item drops that
// item's row and sidecar, reports it as replaced, and announces both halves in a single change.
TEST_F(LibraryStoreIngestTest, AGivenIdentifierForAnotherItemsPlaceReplacesThatItem) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const Uuid former = store.ingestFile(shot, std::nullopt, {})->item.id;
  ChangeRecorder changes(store);

  const auto filed = store.ingestFile(shot, idA, {});
  ASSERT_TRUE(filed);
  EXPECT_EQ(filed->replaced, former);
  EXPECT_FALSE(fs::exists(sidecarFile(LibraryFolder::pictures, former)));
  EXPECT_EQ(store.item(former).value(), std::nullopt);
  EXPECT_EQ(changes.taken(), (std::vector{LibraryChanges{.added = {idA}, .removed = {former}}}));
}

// Ingesting the untouched file again keeps its text and counts as an update.
TEST_F(LibraryStoreIngestTest, ReadingsStayWithAnUnchangedFileAndGoWhenItChanged) {
  opened();
  const fs::path shot = file(pictures, "Shot.png");
  const Uuid id = store.ingestFile(shot, std::nullopt, {})->item.id;
  ASSERT_TRUE(store.store(UnderstandingResult{wordsOnScreen()}, jobFor(id)));

  ChangeRecorder changes(store);
  const auto again = store.ingestFile(shot, std::nullopt, {});
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->contentChanged);
  EXPECT_TRUE(store.sidecar(id)->text);
  EXPECT_EQ(store.sidecar(id)->indexing.shotText, IndexingState::done);
  EXPECT_EQ(changes.taken(), (std::vector{LibraryChanges{.updated = {id}}}));

  // The contents stay the same here: a new modification date alone makes the file count as
  // changed. The step is 2 ms, which still shows in dates kept to the millisecond.
  setModified(shot, epoch + std::chrono::milliseconds(2));
  const auto changed = store.ingestFile(shot, std::nullopt, {});
  ASSERT_TRUE(changed);
  EXPECT_TRUE(changed->contentChanged);
  EXPECT_EQ(changed->item.id, id);
  EXPECT_FALSE(store.sidecar(id)->text);
  // The reading states go back to their initial value together with the text, so no state claims a
  // result that is gone.
  EXPECT_EQ(store.sidecar(id)->indexing, ItemIndexing{});
}

TEST_F(LibraryStoreIngestTest, ARecordingsPlaceholderBecomesTheSavedItemOfItsMovie) {
  opened();
  const Date started = epoch - std::chrono::minutes(5);
  ASSERT_TRUE(store.recordingStarted(idA, started, "Editor"));
  now += std::chrono::seconds(1);
  // A second start of the same recording is accepted and replaces the app name in the placeholder.
  ASSERT_TRUE(store.recordingStarted(idA, started, "Browser"));
  auto placeholder = store.readSidecar(idA);
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->folder, LibraryFolder::movies);
  EXPECT_EQ(placeholder->sidecar.state, LibrarySidecar::FileState::recording);
  EXPECT_EQ(placeholder->sidecar.appName, "Browser");
  // A recording in progress has a sidecar but no row, so it is not found as an item.
  EXPECT_EQ(store.item(idA).value(), std::nullopt);

  const fs::path movie = file(movies, "Recording.mov");
  const auto filed = store.ingestFile(movie, idA, ItemFacts{.durationSeconds = 300});
  ASSERT_TRUE(filed);
  EXPECT_FALSE(filed->contentChanged);
  const auto saved = store.sidecar(idA);
  EXPECT_EQ(saved->state, LibrarySidecar::FileState::saved);
  // The facts given with the movie fill in the duration but leave out creation date and app name,
  // so those stay as the placeholder had them.
  EXPECT_EQ(saved->createdAt, started);
  EXPECT_EQ(saved->addedAt, placeholder->sidecar.addedAt);
  EXPECT_EQ(saved->appName, "Browser");
  EXPECT_EQ(saved->durationSeconds, 300);

  // Once the item is saved, a late start message succeeds without altering the sidecar.
  ASSERT_TRUE(store.recordingStarted(idA, now, "Other"));
  EXPECT_EQ(store.sidecar(idA), saved);
}

TEST_F(LibraryStoreIngestTest, ASidecarInTheOtherFolderMovesToTheFilesFolder) {
  opened();
  // recordingStarted() puts its sidecar into the movies folder, while the file ingested below lies
  // in pictures.
  ASSERT_TRUE(store.recordingStarted(idA, epoch, std::nullopt));
  const fs::path shot = file(pictures, "Shot.png");

  ASSERT_TRUE(store.ingestFile(shot, idA, {}));
  EXPECT_TRUE(fs::exists(sidecarFile(LibraryFolder::pictures, idA)));
  EXPECT_FALSE(fs::exists(sidecarFile(LibraryFolder::movies, idA)));
}

// The new sidecar has to be written before the old one is removed; in the opposite order this
// failure would lose the recording's details. Nothing is announced either, as nothing changed.
TEST_F(LibraryStoreIngestTest, TheOldSidecarStaysWhenItsReplacementCannotBeWritten) {
  opened();
  ASSERT_TRUE(store.recordingStarted(idA, epoch, "Editor"));
  const std::string before = readFile(sidecarFile(LibraryFolder::movies, idA));
  const fs::path shot = file(pictures, "Shot.png");
  failSidecarWritesIn(pictures);
  ChangeRecorder changes(store);

  EXPECT_EQ(store.ingestFile(shot, idA, {}).error(), LibraryIndexError::sidecarNotWritten());
  EXPECT_EQ(readFile(sidecarFile(LibraryFolder::movies, idA)), before);
  EXPECT_EQ(store.sidecar(idA)->appName, "Editor");
  EXPECT_TRUE(changes.taken().empty());
}

// Refused files must stay untagged, because a tag would claim an identifier that no item has. One
// file lies beside the library folders and one inside them with a kind the library does not take;
// both give the same error.
TEST_F(LibraryStoreIngestTest, NothingIsTouchedBeforeTheIndexIsOpenOrForAFileOutsideTheLibrary) {
  const fs::path shot = file(pictures, "Shot.png");
  EXPECT_EQ(store.ingestFile(shot, std::nullopt, {}).error(), LibraryIndexError::notOpen());

  opened();
  const fs::path outside = file(root.path(), "Outside.png");
  const fs::path unknownKind = file(pictures, "Notes.txt");
  for (const fs::path& url : {outside, unknownKind}) {
    EXPECT_EQ(store.ingestFile(url, std::nullopt, {}).error(), LibraryIndexError::notInLibrary());
    EXPECT_EQ(tags->itemID(url), std::nullopt);
  }
  EXPECT_EQ(tags->itemID(shot), std::nullopt);
  EXPECT_EQ(store.count(LibraryFilter::all), 0);
}

}  // namespace
}  // namespace quorvel
