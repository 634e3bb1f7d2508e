/*
 * Searches a small index from end to end and checks the hits, their order and the places they
 * mark. The fixture writes five sidecars through the database queue, and its tests query them with
 * LibrarySearch or use a session to run SearchMarker on plain strings. GoogleTest builds a new
 * fixture for each test, so a test may delete rows or drop a table without disturbing the others.
 * Two tests at the end need no database: one feeds hand-built units to SearchMatch, the other
 * converts source numbers.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "LibraryIndex/Database/LibraryDatabase.h"
#include "LibraryIndex/Search/SearchMarker.h"
#include "LibraryIndex/Search/SearchMatch.h"
#include "LibraryIndex/Search/SearchSource.h"
#include "LibraryIndex/Store/LibrarySearch.h"
#include "LibraryIndex/Text/IndexUnits.h"
#include "LibraryIndexPrinting.h"
#include "SampleItems.h"

namespace quorvel {
namespace {

using namespace std::chrono;
using Date = LibrarySidecar::Date;

// The ids start with different digits so that SQL in a test can pick one item by prefix, as in
// LIKE '2%'. The map is also read backwards, from id to name, when hits are described.
const std::map<std::string, Uuid> names = {
    {"Shot", *Uuid::parse("10000000-0000-4000-8000-000000000001")},
    {"Rec1", *Uuid::parse("20000000-0000-4000-8000-000000000002")},
    {"Rec2", *Uuid::parse("30000000-0000-4000-8000-000000000003")},
    {"Series", *Uuid::parse("40000000-0000-4000-8000-000000000004")},
    {"Words", *Uuid::parse("50000000-0000-4000-8000-000000000005")},
};

LibrarySidecar sidecarNamed(const std::string& name, LibraryItemKind kind, double createdAt) {
  return LibrarySidecar(names.at(name), kind, LibrarySidecar::FileState::saved, name + ".file", at(createdAt), at(0),
                        1);
}

// Word i gets a box at x = 0.1 * i, so the x of a matched box tells which word was hit. The values
// may pass 1: word 63 of a long line sits at 6.3.
RecognisedLine lineOfWords(const std::vector<std::string>& words, double y) {
  RecognisedLine line{"", {0, y, 1, 0.1}, 1, {}};
  for (std::size_t i = 0; i < words.size(); ++i) {
    line.words.push_back({words[i], {0.1 * static_cast<double>(i), y, 0.1, 0.1}});
  }
  return line;
}

// Word i starts at second 10 * i and lasts half a second, so "quick brown", words 1 and 2, runs
// from 10.0 to 20.5.
Transcript transcriptOf(const std::vector<std::string>& words) {
  Transcript transcript{{}, "en"};
  for (std::size_t i = 0; i < words.size(); ++i)
    transcript.words.push_back({words[i], 10.0 * static_cast<double>(i), 0.5});
  return transcript;
}

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() {
    LibrarySidecar shot = sidecarNamed("Shot", LibraryItemKind::screenshot, 100);
    shot.text = LibrarySidecar::TextPart(RecognisedText{{lineOfWords({"Hello", "World"}, 0.1),
                                                         {"Crème brûlée", {0, 0.5, 0.4, 0.1}, 1, {}},
                                                         lineOfWords({"one", "two", "three"}, 0.8)}},
                                         at(0));
    LibrarySidecar first = sidecarNamed("Rec1", LibraryItemKind::recording, 200);
    first.transcript =
        LibrarySidecar::TranscriptPart(transcriptOf({"the", "quick", "brown", "fox", "opens", "a", "file"}), at(0));
    first.screenText = LibrarySidecar::ScreenTextPart(OnScreenText{{{"Menu File", 0, 2}, {"Edit View", 2, 5}}}, at(0));
    // Both recordings have the same creation time, 200, so that time alone cannot decide which of
    // them comes first in the hits for "file".
    LibrarySidecar second = sidecarNamed("Rec2", LibraryItemKind::recording, 200);
    second.transcript = LibrarySidecar::TranscriptPart(transcriptOf({"or", "near", "not", "file"}), at(0));
    LibrarySidecar series = sidecarNamed("Series", LibraryItemKind::series, 50);
    // Only the first part holds "big dog" as neighbouring words; in the second "cat" stands
    // between them, which lets the phrase search tell the two apart.
    series.seriesText =
        LibrarySidecar::SeriesTextPart(at(0), {{0, {{"a Big Dog", 0, 6}}}, {1, {{"big cat dog", 3600, 3606}}}});
    LibrarySidecar words = sidecarNamed("Words", LibraryItemKind::screenshot, 10);
    // A hundred equal words give more matches than one hit may keep.
    words.text =
        LibrarySidecar::TextPart(RecognisedText{{lineOfWords(std::vector<std::string>(100, "word"), 0.2)}}, at(0));

    const std::vector<LibraryDatabase::Entry> entries = {
        {shot, LibraryFolder::pictures, std::nullopt},  {first, LibraryFolder::movies, std::nullopt},
        {second, LibraryFolder::movies, std::nullopt},  {series, LibraryFolder::pictures, std::nullopt},
        {words, LibraryFolder::pictures, std::nullopt},
    };
    auto written =
        database->queue->write([&](IndexSession& session) { return LibraryDatabase::insertAll(session, entries); });
    // A constructor cannot use ASSERT_TRUE, because that macro returns from the function. A failed
    // write is therefore reported here and the test still runs, on an index without its items.
    EXPECT_TRUE(written);
  }

  std::vector<SearchHit> search(const std::string& typed, LibraryFilter filter = LibraryFilter::all,
                                std::int64_t limit = 50) {
    // A search that fails is reported together with the typed text and then yields an empty list.
    // A test that expects no hits therefore cannot pass by way of an error.
    auto hits = LibrarySearch::search(database, typed, filter, limit, folders);
    EXPECT_TRUE(hits) << typed;
    return hits ? *hits : std::vector<SearchHit>{};
  }

  // "Name/source: mark|mark".
  static std::vector<std::string> described(const std::vector<SearchHit>& hits) {
    std::vector<std::string> lines;
    for (const SearchHit& hit : hits) {
      std::string line;
      for (const auto& [name, id] : names) {
        if (id == hit.item.id) line = name;
      }
      line += "/" + std::to_string(rawValue(hit.source)) + ":";
      for (const SearchMatch& match : hit.matches) line += (line.back() == ':' ? " " : "|") + match.text;
      lines.push_back(line);
    }
    return lines;
  }

  // Default member initialisers run before the constructor's body, so the database is already open
  // when the body writes to it. It is an optional because LibrarySearch::search takes one, with an
  // empty optional standing for an index that is not open.
  std::optional<LibraryDatabase> database = *LibraryDatabase::open(std::nullopt);
  LibraryFolders folders{"/library/Pictures", "/library/Movies"};
};

TEST_F(SearchTest, FindsAndMarksWhatWasTyped) {
  struct Case {
    std::string typed;
    LibraryFilter filter;
    std::int64_t limit;
    std::vector<std::string> hits;
  };
  // The limit counts hits, not items: with 2, both hits for "file" come from Rec1, one per source.
  // Zero and negative limits give nothing, although SQLite itself reads a negative LIMIT as no
  // limit. "NEAR(or not)" finds nothing, while a real NEAR operator would hit Rec2, where the two
  // words stand close together. "quick qui" marks one word once although two terms match it. The
  // screenshots filter lets a series through but no recording.
  const Case cases[] = {
      {"hello wor", LibraryFilter::all, 50, {"Shot/0: Hello|World"}},
      {"HEL", LibraryFilter::all, 50, {"Shot/0: Hello"}},
      {"creme brulee", LibraryFilter::all, 50, {"Shot/0: Crème|brûlée"}},
      {"\"creme\"", LibraryFilter::all, 50, {"Shot/0: Crème"}},
      {"\"crem\"", LibraryFilter::all, 50, {}},
      {"\"big dog\"", LibraryFilter::all, 50, {"Series/3: Big Dog"}},
      {"\"quick brown\" fox", LibraryFilter::all, 50, {"Rec1/1: quick brown|fox"}},
      {"or near not", LibraryFilter::all, 50, {"Rec2/1: or|near|not"}},
      {"NEAR(or not)", LibraryFilter::all, 50, {}},
      {"quick qui", LibraryFilter::all, 50, {"Rec1/1: quick"}},
      {"\"file edit\"", LibraryFilter::all, 50, {"Rec1/2: File\nEdit"}},
      {"file", LibraryFilter::all, 50, {"Rec1/1: file", "Rec1/2: File", "Rec2/1: file"}},
      {"file", LibraryFilter::all, 2, {"Rec1/1: file", "Rec1/2: File"}},
      {"file", LibraryFilter::all, 0, {}},
      {"file", LibraryFilter::all, -1, {}},
      {"file", LibraryFilter::screenshots, 50, {}},
      {"quick", LibraryFilter::recordings, 50, {"Rec1/1: quick"}},
      {"cat", LibraryFilter::screenshots, 1, {"Series/3: cat"}},
      {"!!! ???", LibraryFilter::all, 50, {}},
      {"zebra", LibraryFilter::all, 50, {}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(described(search(test.typed, test.filter, test.limit)), test.hits) << test.typed;
  }
}

TEST_F(SearchTest, KeepsAtMostSixtyFourMatchesInTextOrder) {
  const auto hits = search("word");
  ASSERT_EQ(hits.size(), 1U);
  ASSERT_EQ(hits[0].matches.size(), SearchHit::maximumMatches);
  // Match 63 lies on word 63, so the first 64 words were kept and none was skipped. The comparison
  // is loose because 0.1 * 63 has no exact binary value.
  EXPECT_NEAR(hits[0].matches[63].boxes.at(0).x, 6.3, 1e-6);
  // The hit's id is the item's id followed by the source number, which keeps two hits on one item
  // apart.
  EXPECT_EQ(hits[0].id(), "50000000-0000-4000-8000-000000000005-0");
  EXPECT_EQ(hits[0].second(), std::nullopt);
}

TEST_F(SearchTest, PlacesMatchesByBoxesOnScreenshotsAndBySecondsElsewhere) {
  // The phrase is typed first, but "Hello" stands earlier in the text and so comes first in the
  // matches. A phrase gets one box per word, and its third box is that of "three", at 0.1 * 2.
  const auto words = search("\"one two three\" hello");
  ASSERT_EQ(words.size(), 1U);
  ASSERT_EQ(words[0].matches.size(), 2U);
  EXPECT_EQ(words[0].matches[0].text, "Hello");
  EXPECT_EQ(words[0].matches[0].boxes.size(), 1U);
  EXPECT_EQ(words[0].matches[1].boxes.size(), 3U);
  EXPECT_FLOAT_EQ(static_cast<float>(words[0].matches[1].boxes[2].x), 0.2F);
  EXPECT_EQ(words[0].matches[1].second, std::nullopt);

  const auto spoken = search("\"quick brown\"");
  ASSERT_EQ(spoken.size(), 1U);
  EXPECT_EQ(spoken[0].matches[0].second, 10.0);
  EXPECT_EQ(spoken[0].matches[0].endSecond, 20.5);
  EXPECT_TRUE(spoken[0].matches[0].boxes.empty());
  EXPECT_EQ(spoken[0].second(), 10.0);
  EXPECT_EQ(spoken[0].item.fileURL, "/library/Movies/Rec1.file");

  // The phrase spans two on-screen texts, "Menu File" (0 to 2) and "Edit View" (2 to 5), so the
  // match takes its start from the first and its end from the second.
  const auto shown = search("\"file edit\"");
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0].matches[0].second, 0.0);
  EXPECT_EQ(shown[0].matches[0].endSecond, 5.0);
}

TEST_F(SearchTest, HitsWhoseItemRowIsGoneOrUntrustedAreLeftOut) {
  // "file" occurs in just these two recordings. One loses its item row and the other gets an
  // absolute path, while their indexed text is not touched here, so the hits must be dropped when
  // they are joined to their items.
  auto changed = database->queue->write([](IndexSession& session) {
    return session.executeScript(
        "DELETE FROM item WHERE id LIKE '2%'; UPDATE item SET path = '/etc' WHERE id LIKE '3%';");
  });
  ASSERT_TRUE(changed);
  EXPECT_TRUE(search("file").empty());
}

TEST_F(SearchTest, TextWithoutTermsNeedsNoIndexAndOtherTextAWorkingOne) {
  // Text without terms returns an empty list even when there is no database; the check for an open
  // index matters only once there is something to look for.
  const std::optional<LibraryDatabase> closed;
  EXPECT_EQ(LibrarySearch::search(closed, " ... ", LibraryFilter::all, 10, folders), std::vector<SearchHit>{});
  EXPECT_EQ(LibrarySearch::search(closed, "file", LibraryFilter::all, 10, folders),
            unexpected(LibraryIndexError::notOpen()));
  ASSERT_TRUE(database->queue->write([](IndexSession& session) { return session.execute("DROP TABLE content"); }));
  EXPECT_EQ(LibrarySearch::search(database, "file", LibraryFilter::all, 10, folders),
            unexpected(LibraryIndexError::indexUnavailable(SQLITE_ERROR)));
}

TEST_F(SearchTest, MarksMergeWhenTheyOverlapAndStopAtTheLimit) {
  auto marks =
      database->queue->read([](IndexSession& session) -> Expected<std::vector<SearchMarker::Mark>, DatabaseError> {
        // "big" covers 2 to 5 and "big cat" covers 2 to 9, so they merge into one mark. "dog"
        // starts at 10, after the space, and stays separate. With a limit of 3 the last "dog", at
        // 19, is left out. The end offset is exclusive.
        auto marker = SearchMarker::make(session, SearchQuery::terms("big \"big cat\" dog"));
        if (!marker) return unexpected(marker.error());
        return marker->marks("a big cat dog, big dog", 3);
      });
  ASSERT_TRUE(marks);
  EXPECT_EQ(*marks, (std::vector<SearchMarker::Mark>{{2, 9, "big cat"}, {10, 13, "dog"}, {15, 18, "big"}}));

  auto phrase =
      database->queue->read([](IndexSession& session) -> Expected<std::vector<SearchMarker::Mark>, DatabaseError> {
        auto marker = SearchMarker::make(session, SearchQuery::terms("\"big dog\""));
        if (!marker) return unexpected(marker.error());
        // One marker serves two texts in turn. The first holds both words but not side by side and
        // adds no mark; the second is matched without regard to case and marked as written.
        std::vector<SearchMarker::Mark> found = marker->marks("big cat dog", 64);
        for (SearchMarker::Mark& mark : marker->marks("a Big Dog", 64)) found.push_back(std::move(mark));
        return found;
      });
  ASSERT_TRUE(phrase);
  EXPECT_EQ(*phrase, (std::vector<SearchMarker::Mark>{{2, 9, "Big Dog"}}));
}

TEST(SearchMatchTest, UnitsThatAreCutShortLeaveOnlyTheText) {
  std::string units;
  // The only unit starts at offset 0, yet the mark at 4 takes its seconds too: a unit applies to
  // the text after its start until another begins.
  IndexUnits::append(units, 0, {1, 2, 0, 0});
  const std::vector<SearchMarker::Mark> marks = {{0, 3, "one"}, {4, 7, "two"}};
  const auto single = SearchMatch::matches(marks, units, SearchSource::shown);
  ASSERT_EQ(single.size(), 2U);
  EXPECT_EQ(single[1].second, 1.0);
  EXPECT_EQ(single[1].endSecond, 2.0);
  // Cutting the bytes to 19 breaks the unit. The marks must survive with their text and without
  // seconds or boxes.
  const auto cut = SearchMatch::matches(marks, units.substr(0, 19), SearchSource::shown);
  EXPECT_EQ(cut, (std::vector<SearchMatch>{{"one", std::nullopt, std::nullopt, {}},
                                           {"two", std::nullopt, std::nullopt, {}}}));
}

// The index stores the source as a number; a number that names no source, one past the range of int
// included, reads as none rather than as the source its low bits would name.
TEST(SearchSourceTest, StoredNumbersNameOneSourceEach) {
  for (const SearchSource source :
       {SearchSource::shotText, SearchSource::spoken, SearchSource::shown, SearchSource::series}) {
    EXPECT_EQ(searchSource(rawValue(source)), source);
  }
  EXPECT_EQ(rawValue(SearchSource::series), 3);
  // Cut to 32 bits, (1LL << 32) + 1 would read as 1 and -(1LL << 32) as 0, both numbers of real
  // sources. -1 and 4 lie just outside the range 0 to 3.
  for (const long long other : {-1LL, 4LL, (1LL << 32) + 1, -(1LL << 32)}) {
    EXPECT_EQ(searchSource(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace quorvel
