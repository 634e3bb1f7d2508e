/*
 * Tests the SQLite index of library items, from opening its file to reading items back. A sidecar
 * is turned into search text with packed positions, written by insertAll, and read again as raw
 * rows, items or known rows. The helpers send each query through the database's queue and turn a
 * failed read into a test failure plus a fallback value. Tests about rows use an index in memory;
 * those about creating, rebuilding and refusing work on a file in a temporary folder.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <bit>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "LibraryIndex/Database/IndexContent.h"
#include "LibraryIndex/Text/IndexUnits.h"
#include "LibraryIndex/Database/LibraryDatabase.h"
#include "LibraryIndexPrinting.h"
#include "SampleItems.h"
#include "QuorvelCore/TemporaryFolder.h"

namespace quorvel {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::readFile;
using testing::TemporaryFolder;
using testing::writeFile;
using Date = LibrarySidecar::Date;

// Runs SQL on a file with a connection of its own, as another program would.
void runSql(const fs::path& file, const char* sql) {
  sqlite3* database = nullptr;
  // ASSERT_EQ needs a function returning void, and its failure ends this helper, not the calling
  // test.
  ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
  char* message = nullptr;
  // On success message stays null, hence the empty text in its place; sqlite3_free accepts null.
  EXPECT_EQ(sqlite3_exec(database, sql, nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
  sqlite3_free(message);
  sqlite3_close(database);
}

std::vector<SqlRow> rows(const LibraryDatabase& database, const std::string& sql) {
  auto fetched = database.queue->read([&](IndexSession& session) { return session.fetchAll(sql); });
  EXPECT_TRUE(fetched) << fetched.error().reason();
  return fetched ? *fetched : std::vector<SqlRow>{};
}

// Gives -1 for a failed read, for no row and for a value that is no integer, which keeps these
// apart from a true count of 0.
std::int64_t number(const LibraryDatabase& database, const std::string& sql) {
  const auto fetched = rows(database, sql);
  return fetched.empty() ? -1 : fetched.front().integer(0).value_or(-1);
}

// The id must be valid text, since the parse result is dereferenced at once. The fixed 7 comes
// back as a field of the known row in the last test.
LibrarySidecar sidecarOf(const char* id, LibraryItemKind kind = LibraryItemKind::screenshot, double createdAt = 0,
                         const std::string& file = "shot.png") {
  return LibrarySidecar(*Uuid::parse(id), kind, LibrarySidecar::FileState::saved, file, at(createdAt), at(1), 7);
}

// The first letters sort the identifiers as A, B, C, which the test of ties and the LIKE patterns
// rely on.
constexpr const char* idTextA = "A0000000-0000-4000-8000-000000000001";
constexpr const char* idTextB = "B0000000-0000-4000-8000-000000000002";
constexpr const char* idTextC = "C0000000-0000-4000-8000-000000000003";

class LibraryDatabaseTest : public ::testing::Test {
 protected:
  LibraryDatabase memory() {
    auto opened = LibraryDatabase::open(std::nullopt);
    EXPECT_TRUE(opened);
    return *opened;
  }

  // All entries go into one write. A failed assertion leaves only this helper, so the test itself
  // goes on.
  void insert(const LibraryDatabase& database, const std::vector<LibraryDatabase::Entry>& entries) {
    auto written =
        database.queue->write([&](IndexSession& session) { return LibraryDatabase::insertAll(session, entries); });
    ASSERT_TRUE(written) << written.error().reason();
  }

  std::vector<LibraryItem> page(const LibraryDatabase& database, LibraryFilter filter, std::int64_t limit = 100,
                                std::int64_t offset = 0) {
    auto items = database.queue->read(
        [&](IndexSession& session) { return LibraryDatabase::items(session, filter, limit, offset, folders); });
    EXPECT_TRUE(items);
    return items ? *items : std::vector<LibraryItem>{};
  }

  TemporaryFolder folder;
  // The Support folder does not exist at first, so opening the database has to create it.
  fs::path file = folder / "Support" / "Library.sqlite";
  LibraryFolders folders{folder / "Pictures", folder / "Movies"};
};

TEST_F(LibraryDatabaseTest, CreatesTheFileOnceAndKeepsItAfterwards) {
  {
    // The inner scope lets go of the first database before the same file is opened again, so the
    // row counted at the end comes from the file.
    auto created = LibraryDatabase::open(file);
    ASSERT_TRUE(created) << created.error().reason();
    EXPECT_TRUE(created->isNew);
    EXPECT_EQ(number(*created, "PRAGMA user_version"), 5);
    EXPECT_EQ(rows(*created, "PRAGMA journal_mode").front().text(0), "wal");
    // In SQLite 1 stands for NORMAL, a level commonly paired with the write-ahead log.
    EXPECT_EQ(number(*created, "PRAGMA synchronous"), 1);
    insert(*created, {{sidecarOf(idTextA), LibraryFolder::pictures, 1.5}});
  }
  auto kept = LibraryDatabase::open(file);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->isNew);
  EXPECT_EQ(number(*kept, "SELECT count(*) FROM item"), 1);
}

TEST_F(LibraryDatabaseTest, WithoutAFileTheIndexLivesInMemory) {
  const LibraryDatabase database = memory();
  EXPECT_TRUE(database.isNew);
  EXPECT_EQ(number(database, "PRAGMA user_version"), 5);
  EXPECT_EQ(number(database, "SELECT count(*) FROM content"), 0);
  EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(LibraryDatabaseTest, RebuildsFilesOfAnotherVersionOrWithoutAWorkingFullTextTable) {
  // Version 4 without tables cannot be migrated; the last one holds a full-text table whose stored rows
  // are gone.
  const char* setups[] = {
      "PRAGMA user_version = 3; CREATE TABLE marker (x);",
      "PRAGMA user_version = 6; CREATE TABLE marker (x);",
      "PRAGMA user_version = 5; CREATE TABLE marker (x);",
      "PRAGMA user_version = 4; CREATE TABLE marker (x);",
      // One element in two pieces (in parentheses, so that clang does not take it for a missing comma).
      ("PRAGMA user_version=5;CREATE TABLE marker(x);CREATE VIRTUAL TABLE content USING fts5(text);"
       "DROP TABLE content_content"),
  };
  // Versions 3 and 6 lie on either side of the ones in use, while 4 and 5 carry a usable number
  // without the tables that belong to it. Every setup creates the marker table, so its absence
  // afterwards shows that the old content was replaced and not merely added to.
  for (const char* setup : setups) {
    fs::remove_all(file.parent_path());
    fs::create_directories(file.parent_path());
    runSql(file, setup);
    // SQLite finds these companions by name, so leftovers of the old file must not be taken as
    // belonging to the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) writeFile(file.string() + suffix, "left behind");
    {
      auto opened = LibraryDatabase::open(file);
      ASSERT_TRUE(opened) << setup;
      EXPECT_TRUE(opened->isNew) << setup;
      EXPECT_EQ(number(*opened, "PRAGMA user_version"), 5) << setup;
      EXPECT_EQ(number(*opened, "SELECT count(*) FROM sqlite_master WHERE name = 'marker'"), 0) << setup;
      EXPECT_EQ(number(*opened, "SELECT count(*) FROM item"), 0) << setup;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) EXPECT_NE(readFile(file.string() + suffix), "left behind");
  }
}

TEST_F(LibraryDatabaseTest, RebuildsAFileThatIsNoDatabaseOrALinkInItsPlace) {
  fs::create_directories(file.parent_path());
  // A block of x lacks the header that a SQLite file begins with, so SQLite rejects it as no
  // database.
  writeFile(file, std::string(4096, 'x'));
  auto opened = LibraryDatabase::open(file);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened->isNew);
  // Lets go of the database before its file is taken away.
  opened->queue.reset();

  fs::remove(file);
  writeFile(folder / "target", "precious");
  // The link has to be replaced and not followed: building the index through it would destroy the
  // content of the target.
  fs::create_symlink(folder / "target", file);
  auto relinked = LibraryDatabase::open(file);
  ASSERT_TRUE(relinked);
  EXPECT_TRUE(relinked->isNew);
  EXPECT_FALSE(fs::is_symlink(file));
  EXPECT_EQ(readFile(folder / "target"), "precious");
}

TEST_F(LibraryDatabaseTest, AFolderThatCannotBeCreatedIsReportedWithItsErrno) {
  // A broken index file may be replaced, but a file standing where the folder belongs is kept and
  // the error passed on.
  writeFile(folder / "Support", "a file where the folder belongs");
  EXPECT_EQ(LibraryDatabase::open(file), unexpected(LibraryIndexError::indexUnavailable(ENOTDIR)));
  EXPECT_EQ(readFile(folder / "Support"), "a file where the folder belongs");
}

TEST(IndexContentTest, JoinsPiecesAndRecordsWhereEachBegins) {
  LibrarySidecar sidecar = sidecarOf(idTextA, LibraryItemKind::recording);
  // The blank middle piece gets no unit of its own, yet b still starts at offset 2, after a and
  // one space.
  sidecar.transcript =
      LibrarySidecar::TranscriptPart(Transcript{{{"a", 1, 0.5}, {" ", 2, 1}, {"b", 3, 1.5}}, "en"}, {});
  const auto contents = IndexContent::contents(sidecar);
  ASSERT_EQ(contents.size(), 1U);
  EXPECT_EQ(contents[0].source, SearchSource::spoken);
  EXPECT_EQ(contents[0].text, "a b");
  // Little-endian: start 0, floats 1.0 and 0.5; start 2, floats 3.0 and 1.5.
  const std::string expected(
      "\x00\x00\x00\x00"
      "\x00\x00\x80\x3f"
      "\x00\x00\x00\x3f"
      "\x00\x00\x00\x00"
      "\x00\x00\x00\x00"
      "\x02\x00\x00\x00"
      "\x00\x00\x40\x40"
      "\x00\x00\xc0\x3f"
      "\x00\x00\x00\x00"
      "\x00\x00\x00\x00",
      40);
  // Each unit takes 20 bytes, a 4-byte start and four floats, of which speech fills two and leaves
  // two zero; two units make 40. The length goes with the literal because it contains zero bytes
  // and would otherwise end at the first.
  EXPECT_EQ(contents[0].units, expected);
}

TEST(IndexContentTest, WordsEndTheirLineAndLinesWithoutWordsStandWhole) {
  LibrarySidecar sidecar = sidecarOf(idTextA);
  const NormalisedRect first{0.1, 0.1, 0.2, 0.1};
  const NormalisedRect second{0.4, 0.1, 0.2, 0.1};
  const NormalisedRect line{0.1, 0.5, 0.3, 0.1};
  sidecar.text = LibrarySidecar::TextPart(
      RecognisedText{{{"abcde fghij", {}, 1, {{"abcde", first}, {"fghij", second}}}, {"kl\tmn", line, 1, {}}}}, {});
  const auto contents = IndexContent::contents(sidecar);
  ASSERT_EQ(contents.size(), 1U);
  EXPECT_EQ(contents[0].text, "abcde fghij\nkl mn");
  ASSERT_EQ(IndexUnits::count(contents[0].units), 3U);
  // The words of the first line start at 0 and 6. That line has 11 characters and a newline
  // follows, so the second starts at 12 and, having no words, gets one unit with the box of the
  // whole line.
  const std::uint32_t starts[] = {0, 6, 12};
  const NormalisedRect boxes[] = {first, second, line};
  for (std::size_t i = 0; i < 3; ++i) {
    const IndexUnits::Unit unit = IndexUnits::at(contents[0].units, i);
    EXPECT_EQ(unit.start, starts[i]);
    // Units hold 32-bit floats, so the boxes are narrowed before comparing: 0.1 as a float does
    // not equal 0.1 as a double.
    EXPECT_EQ(unit.values,
              (std::array<float, 4>{static_cast<float>(boxes[i].x), static_cast<float>(boxes[i].y),
                                    static_cast<float>(boxes[i].width), static_cast<float>(boxes[i].height)}));
  }
}

TEST(IndexContentTest, SeriesPartsGiveOneRowEachInTheirStoredOrderAndBlankPartsNone) {
  LibrarySidecar sidecar = sidecarOf(idTextA, LibraryItemKind::series);
  // Text made up of blank pieces yields no content at all, not an empty one.
  sidecar.screenText = LibrarySidecar::ScreenTextPart(OnScreenText{{{" ", 0, 1}, {"\n", 1, 2}}}, {});
  // Part 1 is stored before part 0 and the contents keep that order, without sorting by number or
  // time.
  sidecar.seriesText = LibrarySidecar::SeriesTextPart({}, {{1, {{"later", 3600, 3700}}}, {0, {{"first", 0, 10}}}});
  const auto contents = IndexContent::contents(sidecar);
  ASSERT_EQ(contents.size(), 2U);
  EXPECT_EQ(contents[0].text, "later");
  EXPECT_EQ(contents[1].text, "first");
  EXPECT_EQ(contents[0].source, SearchSource::series);
}

TEST_F(LibraryDatabaseTest, WritesTheItemRowFromTheSidecar) {
  const LibraryDatabase database = memory();
  LibrarySidecar sidecar = sidecarOf(idTextA, LibraryItemKind::series, 1741944413.12, "Series 1");
  sidecar.appName = "Editor";
  sidecar.indexing.seriesText = IndexingState::pending;
  sidecar.series = SeriesFacts{4, "0001.png"};
  // Blank screen text must not supply the first words, which therefore come from the series text.
  sidecar.screenText = LibrarySidecar::ScreenTextPart(OnScreenText{{{"  ", 0, 1}}}, {});
  sidecar.seriesText = LibrarySidecar::SeriesTextPart({}, {{0, {{"Quarterly report", 0, 10}}}});
  insert(database, {{sidecar, LibraryFolder::pictures, 42.25}});

  const auto items = rows(database, "SELECT * FROM item");
  ASSERT_EQ(items.size(), 1U);
  const SqlRow& row = items.front();
  EXPECT_EQ(row.text("id"), idTextA);
  EXPECT_EQ(row.text("kind"), "series");
  EXPECT_EQ(row.text("folder"), "pictures");
  EXPECT_EQ(row.text("path"), "Series 1");
  EXPECT_EQ(row.real("createdAt"), 1741944413.12);
  EXPECT_EQ(row.real("sidecarStamp"), 42.25);
  EXPECT_EQ(row.text("seriesText"), "pending");
  // The stored text itself is compared, so key order counts: firstPicture comes before
  // screenshots, the reverse of the order in which SeriesFacts is filled.
  EXPECT_EQ(row.text("series"), R"({"firstPicture":"0001.png","screenshots":4})");
  EXPECT_EQ(row.text("firstWords"), "Quarterly report");
  EXPECT_EQ(row.text("shotText"), std::nullopt);
  EXPECT_EQ(number(database,
                   "SELECT count(*) FROM owner WHERE item = 'A0000000-0000-4000-8000-000000000001' AND "
                   "source = 3 AND kind = 'series'"),
            1);

  // Reads the same row as an item, for which the relative path is joined to the pictures folder
  // again. The outer value tells that the read worked, the inner one that a row was found.
  const auto item = database.queue->read(
      [&](IndexSession& session) { return LibraryDatabase::item(session, *Uuid::parse(idTextA), folders); });
  ASSERT_TRUE(item && *item);
  EXPECT_EQ((*item)->fileURL, folders.pictures() / "Series 1");
  EXPECT_EQ((*item)->createdAt, sidecar.createdAt);
  EXPECT_EQ((*item)->series, sidecar.series);
  EXPECT_EQ((*item)->indexing, sidecar.indexing);
}

TEST_F(LibraryDatabaseTest, UnlistedSidecarsLoseTheirRowsAndBareOnesGetOnlyAnItemRow) {
  const LibraryDatabase database = memory();
  LibrarySidecar withText = sidecarOf(idTextA);
  withText.text = LibrarySidecar::TextPart(RecognisedText{{{"hello", {}, 1, {}}}}, {});
  insert(database, {{withText, LibraryFolder::pictures, std::nullopt}});
  EXPECT_EQ(number(database, "SELECT count(*) FROM content"), 1);

  // Inserting a sidecar with missingSince set acts as a removal: the item, content and owner rows
  // of the earlier insert have to go.
  LibrarySidecar missing = withText;
  missing.missingSince = at(5);
  insert(database, {{missing, LibraryFolder::pictures, std::nullopt}});
  EXPECT_EQ(number(database, "SELECT count(*) FROM item") + number(database, "SELECT count(*) FROM content") +
                number(database, "SELECT count(*) FROM owner"),
            0);

  insert(database, {{sidecarOf(idTextB), LibraryFolder::pictures, std::nullopt}});
  EXPECT_EQ(number(database, "SELECT count(*) FROM item WHERE firstWords IS NULL"), 1);
  EXPECT_EQ(number(database, "SELECT count(*) FROM owner"), 0);

  // Nothing was inserted under C, and deleting an absent item still counts as success.
  auto deleted = database.queue->write(
      [](IndexSession& session) { return LibraryDatabase::deleteItem(session, *Uuid::parse(idTextC)); });
  EXPECT_TRUE(deleted);
}

// Entries are written oldest first, but of two for one item the later entry still wins.
TEST_F(LibraryDatabaseTest, OfSeveralEntriesForAnItemTheLastCounts) {
  const LibraryDatabase database = memory();
  // Sorted by time alone, the entries would be written as 50, 70, 100, and A would end up as
  // first.png. The duplicate therefore has to be settled by position in the list, which leaves
  // second.png with stamp 3.
  insert(database, {{sidecarOf(idTextA, LibraryItemKind::screenshot, 100, "first.png"), LibraryFolder::pictures, 1},
                    {sidecarOf(idTextB, LibraryItemKind::screenshot, 70), LibraryFolder::pictures, 2},
                    {sidecarOf(idTextA, LibraryItemKind::screenshot, 50, "second.png"), LibraryFolder::pictures, 3}});
  const auto items = rows(database, "SELECT path, sidecarStamp FROM item ORDER BY id");
  ASSERT_EQ(items.size(), 2U);
  EXPECT_EQ(items[0].text(0), "second.png");
  EXPECT_EQ(items[0].real(1), 3);
}

TEST_F(LibraryDatabaseTest, AFailedWriteLeavesNothingBehind) {
  const LibraryDatabase database = memory();
  // The trigger accepts the row for A and aborts on the one for B, so the failure strikes within a
  // batch. The count of 0 at the end shows that the write is undone as a whole.
  auto trigger = database.queue->write([](IndexSession& session) {
    return session.execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON item WHEN NEW.path = 'refused.png' BEGIN SELECT RAISE(ABORT, 'no'); "
        "END");
  });
  ASSERT_TRUE(trigger);
  auto written = database.queue->write([&](IndexSession& session) {
    return LibraryDatabase::wipeAndInsert(session, {{sidecarOf(idTextA), LibraryFolder::pictures, std::nullopt},
                                                    {sidecarOf(idTextB, LibraryItemKind::screenshot, 0, "refused.png"),
                                                     LibraryFolder::pictures, std::nullopt}});
  });
  ASSERT_FALSE(written);
  EXPECT_EQ(LibraryIndexError::from(written.error()), LibraryIndexError::indexUnavailable(SQLITE_CONSTRAINT));
  EXPECT_EQ(number(database, "SELECT count(*) FROM item"), 0);
}

TEST_F(LibraryDatabaseTest, ListsNewestFirstWithTiesByIdentifierAndFiltersByKind) {
  const LibraryDatabase database = memory();
  insert(database,
         {{sidecarOf(idTextC, LibraryItemKind::screenshot, 10), LibraryFolder::pictures, std::nullopt},
          {sidecarOf(idTextB, LibraryItemKind::series, 20), LibraryFolder::pictures, std::nullopt},
          {sidecarOf(idTextA, LibraryItemKind::recording, 10, "a.mov"), LibraryFolder::movies, std::nullopt}});
  std::vector<std::string> order;
  for (const LibraryItem& item : page(database, LibraryFilter::all)) order.push_back(item.id.text().substr(0, 1));
  // B is newest at 20; A and C tie at 10 and are ordered by identifier, although C was inserted
  // first.
  EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "C"}));
  EXPECT_EQ(page(database, LibraryFilter::screenshots).size(), 2U);
  // Limit 1 after offset 1 picks the second of that order, and offset 3 lies past the last of
  // three rows. SQLite itself takes a negative limit as no limit, so the empty page for -1 needs
  // handling of its own.
  EXPECT_EQ(page(database, LibraryFilter::all, 1, 1).front().id, *Uuid::parse(idTextA));
  EXPECT_TRUE(page(database, LibraryFilter::all, 5, 3).empty());
  EXPECT_TRUE(page(database, LibraryFilter::all, -1).empty());

  const auto count = [&](LibraryFilter filter) {
    return *database.queue->read([&](IndexSession& session) { return LibraryDatabase::count(session, filter); });
  };
  EXPECT_EQ(count(LibraryFilter::all), 3);
  EXPECT_EQ(count(LibraryFilter::screenshots), 2);
  EXPECT_EQ(count(LibraryFilter::gifs), 0);
  // The kinds are bound as values, one for each placeholder. Series belong to the screenshots
  // filter, which is why B and C make a count of 2. Without a restriction there is no clause.
  EXPECT_EQ(LibraryDatabase::kindsClause(LibraryFilter::screenshots, "kind"),
            (LibraryDatabase::KindsClause{"kind IN (?,?)", {"screenshot", "series"}}));
  EXPECT_EQ(LibraryDatabase::kindsClause(LibraryFilter::all, "kind"), std::nullopt);
}

TEST_F(LibraryDatabaseTest, RowsThatCannotBeTrustedGiveNoItem) {
  const LibraryDatabase database = memory();
  insert(database, {{sidecarOf(idTextA, LibraryItemKind::screenshot, 3), LibraryFolder::pictures, std::nullopt},
                    {sidecarOf(idTextB, LibraryItemKind::screenshot, 2), LibraryFolder::pictures, std::nullopt},
                    {sidecarOf(idTextC, LibraryItemKind::screenshot, 1), LibraryFolder::pictures, 9.5}});
  // A gets an unknown kind and B a path that climbs out of its folder, and either costs the row
  // its item. C gets broken JSON and an unknown state, which cost it only those two fields.
  auto changed = database.queue->write([](IndexSession& session) {
    return session.executeScript(
        "UPDATE item SET kind = 'photo' WHERE id LIKE 'A%';"
        "UPDATE item SET path = '../../.ssh/id' WHERE id LIKE 'B%';"
        "UPDATE item SET series = 'not json', shotText = 'finished' WHERE id LIKE 'C%';");
  });
  ASSERT_TRUE(changed);
  // The limit has room for all three rows, so rejected ones simply shorten the page.
  const auto items = page(database, LibraryFilter::all, 3);
  ASSERT_EQ(items.size(), 1U);
  EXPECT_EQ(items.front().id, *Uuid::parse(idTextC));
  EXPECT_EQ(items.front().series, std::nullopt);
  EXPECT_EQ(items.front().indexing.shotText, std::nullopt);

  const auto known = database.queue->read([](IndexSession& session) { return LibraryDatabase::knownRows(session); });
  ASSERT_TRUE(known);
  // A known row carries no kind and is judged differently from an item: two of the three rows pass
  // here, where one did above.
  EXPECT_EQ(known->size(), 2U);
  // Lower-case text parses to the same identifier as the upper-case text in the table.
  const auto one = database.queue->read([](IndexSession& session) {
    return LibraryDatabase::knownRow(session, *Uuid::parse("c0000000-0000-4000-8000-000000000003"));
  });
  ASSERT_TRUE(one && *one);
  EXPECT_EQ(**one,
            (LibraryDatabase::Known{*Uuid::parse(idTextC), LibraryFolder::pictures, "shot.png", 7, std::nullopt, 9.5}));
  // A and C are both still stored as shot.png in pictures, so the test asks only that some
  // identifier is found.
  const auto placed = database.queue->read(
      [](IndexSession& session) { return LibraryDatabase::itemID(session, LibraryFolder::pictures, "shot.png"); });
  ASSERT_TRUE(placed);
  EXPECT_TRUE(*placed);
}

}  // namespace
}  // namespace quorvel
