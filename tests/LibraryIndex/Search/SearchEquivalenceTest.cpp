// The search reads its hits newest first from a full-text table numbered by date and stops early. These
// tests hold it to the statement it replaced, kept here as the reference: on seeded random libraries
// (dates with ties, deleted and rewritten items, series parts, texts with and without word boxes,
// spoken and shown texts) every query kind, filter and limit gives the same hits in the same order.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "LibraryIndex/Database/LibraryDatabase.h"
#include "LibraryIndex/Search/SearchMarker.h"
#include "LibraryIndex/Search/SearchQuery.h"
#include "LibraryIndexPrinting.h"
#include "QuorvelCore/TemporaryFolder.h"
#include "SampleItems.h"

namespace quorvel {
namespace {

// The search before the full-text rows were numbered by date: every match joined to its owner row and
// sorted by date, item and source before the limit applies; then the texts and the items of the page.
Expected<std::vector<SearchHit>, DatabaseError> referenceSearch(IndexSession& session, std::string_view typed,
                                                                LibraryFilter filter, std::int64_t limit,
                                                                const LibraryFolders& folders) {
  std::string sql =
      "SELECT owner.id, owner.item, owner.source FROM content JOIN owner ON owner.id = content.rowid "
      "WHERE content MATCH ? ";
  std::vector<SqlValue> arguments{*SearchQuery::indexQuery(typed)};
  if (const auto kinds = LibraryDatabase::kindsClause(filter, "owner.kind")) {
    sql += "AND " + kinds->clause + " ";
    for (const std::string& kind : kinds->arguments) arguments.emplace_back(kind);
  }
  sql += "ORDER BY owner.createdAt DESC, owner.item, owner.source LIMIT ?";
  arguments.emplace_back(std::max<std::int64_t>(limit, 0));
  auto owners = session.fetchAll(sql, arguments);
  if (!owners) return unexpected(owners.error());
  if (owners->empty()) return std::vector<SearchHit>();

  auto marker = SearchMarker::make(session, SearchQuery::terms(typed));
  if (!marker) return unexpected(marker.error());
  std::string contentIDs;
  std::set<std::string> itemIDs;
  for (const SqlRow& owner : *owners) {
    contentIDs += (contentIDs.empty() ? "" : ",") + std::to_string(*owner.integer(0));
    itemIDs.insert(*owner.text(1));
  }
  auto contentRows = session.fetchAll("SELECT rowid, text, units FROM content WHERE rowid IN (" + contentIDs + ")");
  if (!contentRows) return unexpected(contentRows.error());
  std::map<std::int64_t, std::pair<std::vector<SearchMark>, std::string>> contents;
  for (const SqlRow& row : *contentRows) {
    contents[*row.integer(0)] = {marker->marks(row.text(1).value_or(""), SearchHit::maximumMatches),
                                 row.blob(2).value_or("")};
  }
  std::map<std::string, LibraryItem> items;
  for (const std::string& id : itemIDs) {
    auto rows = session.fetchAll("SELECT * FROM item WHERE id IN (?)", {id});
    if (!rows) return unexpected(rows.error());
    for (const SqlRow& row : *rows) {
      if (auto item = LibraryDatabase::libraryItem(row, folders)) items.insert_or_assign(item->id.text(), *item);
    }
  }

  std::vector<SearchHit> hits;
  for (const SqlRow& owner : *owners) {
    const auto item = items.find(*owner.text(1));
    const auto content = contents.find(*owner.integer(0));
    const auto source = searchSource(*owner.integer(2));
    if (item == items.end() || content == contents.end() || !source) continue;
    hits.push_back(
        SearchHit{item->second, *source, SearchMatch::matches(content->second.first, content->second.second, *source)});
  }
  return hits;
}

// Words that begin one another, so that short prefixes find several, and one with accents.
const std::vector<std::string> vocabulary = {"alpha", "alpine", "alps",  "beta",   "better", "bet",   "gamma",
                                             "game",  "gamut",  "delta", "omega",  "omen",   "zeta",  "zest",
                                             "kappa", "karma",  "crème", "brûlée", "delphi", "gambit"};

// Most dates come from a few shared ones, before 1970 and within one date step included; the others
// spread over several steps.
const std::vector<double> sharedDates = {-130.5, -64, -0.25, 0, 63.75, 64, 1741944413, 1741944413.5, 1741944476.9};

class RandomLibrary {
 public:
  explicit RandomLibrary(std::uint64_t seed) : random_(seed) {}

  // Items written in random order over several writes, then some deleted, some rewritten with other
  // texts and some no longer listed.
  void fill(const LibraryDatabase& database, std::size_t count) {
    std::vector<LibrarySidecar> sidecars;
    for (std::size_t i = 0; i < count; ++i) sidecars.push_back(sidecar());
    std::ranges::shuffle(sidecars, random_);
    for (std::size_t begin = 0; begin < sidecars.size(); begin += 40) {
      std::vector<LibraryDatabase::Entry> entries;
      for (std::size_t i = begin; i < std::min(sidecars.size(), begin + 40); ++i)
        entries.push_back(entryOf(sidecars[i]));
      write(database, entries);
    }
    std::vector<LibraryDatabase::Entry> changes;
    for (LibrarySidecar& sidecar : sidecars) {
      const std::size_t change = uniform(0, 9);
      if (change == 0) {
        auto deleted = database.queue->write(
            [&](IndexSession& session) { return LibraryDatabase::deleteItem(session, sidecar.id); });
        ASSERT_TRUE(deleted);
      } else if (change == 1) {
        giveTexts(sidecar);
        changes.push_back(entryOf(sidecar));
      } else if (change == 2) {
        sidecar.missingSince = at(5);
        changes.push_back(entryOf(sidecar));
      }
    }
    std::ranges::shuffle(changes, random_);
    write(database, changes);
  }

 private:
  static LibraryDatabase::Entry entryOf(const LibrarySidecar& sidecar) {
    return {sidecar, sidecar.kind == LibraryItemKind::recording ? LibraryFolder::movies : LibraryFolder::pictures,
            std::nullopt};
  }

  static void write(const LibraryDatabase& database, const std::vector<LibraryDatabase::Entry>& entries) {
    auto written =
        database.queue->write([&](IndexSession& session) { return LibraryDatabase::insertAll(session, entries); });
    ASSERT_TRUE(written) << written.error().reason();
  }

  std::size_t uniform(std::size_t low, std::size_t high) {
    return std::uniform_int_distribution<std::size_t>(low, high)(random_);
  }

  std::string words() {
    std::string text;
    for (std::size_t count = uniform(1, 6); count > 0; --count) {
      text += (text.empty() ? "" : " ") + vocabulary[uniform(0, vocabulary.size() - 1)];
    }
    return text;
  }

  std::vector<ShownText> shownLines() {
    std::vector<ShownText> lines;
    for (std::size_t count = uniform(1, 3); count > 0; --count) {
      const auto start = static_cast<double>(uniform(0, 100));
      lines.push_back({words(), start, start + 2});
    }
    return lines;
  }

  void giveTexts(LibrarySidecar& sidecar) {
    sidecar.text.reset();
    sidecar.transcript.reset();
    sidecar.screenText.reset();
    sidecar.seriesText.reset();
    if (sidecar.kind == LibraryItemKind::recording) {
      Transcript transcript{{}, "en"};
      for (std::size_t count = uniform(0, 8); count > 0; --count) {
        transcript.words.push_back(
            {vocabulary[uniform(0, vocabulary.size() - 1)], static_cast<double>(transcript.words.size()), 0.5});
      }
      sidecar.transcript = LibrarySidecar::TranscriptPart(transcript, at(0));
      if (uniform(0, 1) == 0) sidecar.screenText = LibrarySidecar::ScreenTextPart(OnScreenText{shownLines()}, at(0));
    } else if (sidecar.kind == LibraryItemKind::series) {
      std::vector<SeriesShownText> parts;
      for (std::int64_t part = 0, count = static_cast<std::int64_t>(uniform(1, 4)); part < count; ++part) {
        parts.push_back({part, shownLines()});
      }
      sidecar.seriesText = LibrarySidecar::SeriesTextPart(at(0), parts);
    } else {
      RecognisedText text;
      for (std::size_t count = uniform(1, 3); count > 0; --count) {
        const double y = 0.1 * static_cast<double>(text.lines.size());
        RecognisedLine line{words(), {0, y, 1, 0.1}, 1, {}};
        // Boxes per word on some lines, only the line's box on others.
        if (uniform(0, 1) == 0) {
          line.text.clear();
          for (std::size_t count = uniform(1, 5); count > 0; --count) {
            const std::string& word = vocabulary[uniform(0, vocabulary.size() - 1)];
            line.words.push_back({word, {0.1 * static_cast<double>(line.words.size()), y, 0.1, 0.1}});
            line.text += (line.text.empty() ? "" : " ") + word;
          }
        }
        text.lines.push_back(std::move(line));
      }
      sidecar.text = LibrarySidecar::TextPart(text, at(0));
    }
  }

  LibrarySidecar sidecar() {
    Uuid::Bytes bytes{};
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(uniform(0, 255));
    const LibraryItemKind kinds[] = {LibraryItemKind::screenshot, LibraryItemKind::recording, LibraryItemKind::gif,
                                     LibraryItemKind::series};
    const LibraryItemKind kind = kinds[uniform(0, 3)];
    const double createdAt = uniform(0, 2) == 0 ? 1741944413.0 + static_cast<double>(uniform(0, 600))
                                                : sharedDates[uniform(0, sharedDates.size() - 1)];
    LibrarySidecar made(Uuid(bytes), kind, LibrarySidecar::FileState::saved, "item" + std::to_string(made_++),
                        at(createdAt), at(0), 1);
    giveTexts(made);
    return made;
  }

  std::mt19937_64 random_;
  std::size_t made_ = 0;
};

struct Query {
  std::string typed;
  LibraryFilter filter;
  std::int64_t limit;
};

// Single words common and rare, prefixes of one to five letters, two words, a phrase, accents folded,
// a word found nowhere; each with every filter and limits from none to more than there are.
std::vector<Query> queries() {
  const char* typed[] = {"alpha",      "gamut",          "a",     "ga",         "gam",     "delph",      "alp bet",
                         "zest karma", "\"alpha beta\"", "creme", "\"brulee\"", "nothing", "game gambit"};
  std::vector<Query> all;
  for (const char* text : typed) {
    for (LibraryFilter filter :
         {LibraryFilter::all, LibraryFilter::screenshots, LibraryFilter::recordings, LibraryFilter::gifs}) {
      for (std::int64_t limit : {-1, 0, 1, 2, 7, 50, 1000}) all.push_back({text, filter, limit});
    }
  }
  return all;
}

using Answers = std::vector<std::vector<SearchHit>>;

// The answers to every query, each in one read, through the former statement or the search.
Answers answers(IndexConnection& connection, bool throughReference, const LibraryFolders& folders) {
  Answers all;
  for (const Query& query : queries()) {
    const auto hits = connection.read([&](IndexSession& session) {
      if (throughReference) return referenceSearch(session, query.typed, query.filter, query.limit, folders);
      return LibraryDatabase::search(session, *SearchQuery::indexQuery(query.typed), query.filter, query.limit,
                                     SearchQuery::terms(query.typed), folders);
    });
    EXPECT_TRUE(hits) << query.typed;
    all.push_back(hits.value_or(std::vector<SearchHit>{}));
  }
  return all;
}

// Compares query by query, and makes sure the queries found enough to compare.
void expectSame(const Answers& found, const Answers& expected, std::size_t leastHits) {
  ASSERT_EQ(found.size(), expected.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Query query = queries()[i];
    EXPECT_EQ(found[i], expected[i]) << query.typed << ", filter " << static_cast<int>(query.filter) << ", limit "
                                     << query.limit;
    total += found[i].size();
  }
  EXPECT_GE(total, leastHits);
}

class SearchEquivalenceTest : public ::testing::Test {
 protected:
  void expectSameAnswers(const LibraryDatabase& database, std::size_t leastHits) {
    expectSame(answers(*database.queue, false, folders), answers(*database.queue, true, folders), leastHits);
  }

  testing::TemporaryFolder folder;
  LibraryFolders folders{"/library/Pictures", "/library/Movies"};
};

TEST_F(SearchEquivalenceTest, EveryQueryGivesTheHitsOfTheFormerStatement) {
  for (const std::uint64_t seed : {1U, 2U, 3U, 4U}) {
    const LibraryDatabase database = *LibraryDatabase::open(std::nullopt);
    RandomLibrary(seed).fill(database, 250);
    expectSameAnswers(database, 1000);
  }
}

// Rows numbered within a date step past the highest in use take the lowest number free instead, and
// still come out in date order.
TEST_F(SearchEquivalenceTest, AFullDateStepTakesItsLowestFreeNumber) {
  const LibraryDatabase database = *LibraryDatabase::open(std::nullopt);
  RandomLibrary(7).fill(database, 60);
  ASSERT_TRUE(database.queue->write([](IndexSession& session) {
    return session.executeScript(
        "UPDATE content SET rowid = 1048575 WHERE rowid = (SELECT min(id) FROM owner WHERE id BETWEEN 0 AND 1048575);"
        "UPDATE owner SET id = 1048575 WHERE id = (SELECT min(id) FROM owner WHERE id BETWEEN 0 AND 1048575)");
  }));
  RandomLibrary(8).fill(database, 60);
  expectSameAnswers(database, 100);
}

// A version-4 file numbered its full-text rows in the order they were written. It opens as the current
// version, keeps every text and answers as the former statement answered on the file before.
TEST_F(SearchEquivalenceTest, AVersionFourIndexIsRenumberedAndAnswersAsBefore) {
  const std::filesystem::path file = folder / "Library.sqlite";
  {
    const LibraryDatabase written = *LibraryDatabase::open(file);
    RandomLibrary(11).fill(written, 250);
    ASSERT_TRUE(written.queue->write([](IndexSession& session) {
      std::string script =
          "CREATE TEMP TABLE written AS SELECT id AS new, row_number() OVER (ORDER BY item, id) AS old FROM owner;";
      script += LibraryDatabase::contentTable("content4") + ";" + LibraryDatabase::ownerTable("owner4") + ";";
      script +=
          "INSERT INTO content4 (rowid, text, units) SELECT old, text, units FROM written "
          "    JOIN content ON content.rowid = written.new ORDER BY old;"
          "INSERT INTO owner4 SELECT old, item, source, kind, createdAt FROM written "
          "    JOIN owner ON owner.id = written.new;"
          "DROP TABLE content; DROP TABLE owner; DROP TABLE temp.written;"
          "ALTER TABLE content4 RENAME TO content; ALTER TABLE owner4 RENAME TO owner;"
          "CREATE INDEX owner_by_item ON owner (item); PRAGMA user_version = 4";
      return session.executeScript(script);
    }));
  }
  Answers before;
  std::int64_t contentRows = 0;
  {
    auto version4 = *IndexConnection::open(file);
    before = answers(*version4, true, folders);
    contentRows = *(*version4->read([](IndexSession& session) {
                     return session.fetchOne("SELECT count(*) FROM content");
                   }))->integer(0);
  }
  const LibraryDatabase migrated = *LibraryDatabase::open(file);
  EXPECT_FALSE(migrated.isNew);
  const auto version = migrated.queue->read([](IndexSession& session) {
    return session.fetchOne(
        "SELECT (SELECT user_version FROM pragma_user_version), (SELECT count(*) FROM content), "
        "(SELECT count(*) FROM owner JOIN content ON content.rowid = owner.id)");
  });
  ASSERT_TRUE(version && *version);
  EXPECT_EQ((*version)->integer(0), LibraryDatabase::schemaVersion);
  EXPECT_EQ((*version)->integer(1), contentRows);
  EXPECT_EQ((*version)->integer(2), contentRows);
  expectSame(answers(*migrated.queue, false, folders), before, 1000);
}

}  // namespace
}  // namespace quorvel
