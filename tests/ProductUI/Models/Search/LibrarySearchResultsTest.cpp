/*
 * Checks how raw hits become the groups and rows of a result list. Hits are gathered by item,
 * their matches are cut into places by time, and the places are sorted and capped, with the rest
 * counted in more. A placed row's id ends in a number for its source and its time in milliseconds,
 * so 1.0 spoken gives "-1-1000". The remaining tests cover times that cannot be placed, series
 * rows and the count of screenshots found.
 */
#include "ProductUI/Models/Search/LibrarySearchResults.h"

#include <gtest/gtest.h>

#include <limits>

#include "../LibrarySamples.h"

namespace quorvel {
namespace {

using namespace samples;
using LibrarySearchResults::groups;

std::vector<std::string> idsOf(const LibrarySearchGroup& group) {
  std::vector<std::string> ids;
  for (const auto& row : group.rows) ids.push_back(row.id);
  return ids;
}

const LibraryItem recording = item(1, LibraryItemKind::recording);
// Reads recording, so it must stay below it: objects at namespace scope in one file are
// initialised in order.
const std::string recordingID = recording.id.text();

TEST(LibrarySearchResults, GroupsItemsInFirstSeenOrderFromAllTheirHits) {
  const LibraryItem shot = item(2);
  // The recording's two hits are split by the screenshot's, yet form one group in the place of the
  // first. Three sources give only two labels, so a label is not repeated.
  const auto made = groups({hit(recording, SearchSource::spoken, {match("hello", 1.0)}),
                            hit(shot, SearchSource::shotText, {match("total")}),
                            hit(recording, SearchSource::shown, {match("menu", 40.0)})});
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].item, recording);
  EXPECT_EQ(idsOf(made[0]), (std::vector<std::string>{recordingID + "-1-1000", recordingID + "-2-40000"}));
  EXPECT_EQ(idsOf(made[1]), std::vector<std::string>{shot.id.text() + "-shot"});
  EXPECT_EQ(LibrarySearchResults::labels(made),
            (std::vector<LibrarySearchLabel>{LibrarySearchLabel::transcript, LibrarySearchLabel::readText}));
  EXPECT_TRUE(LibrarySearchResults::labels({}).empty());
}

TEST(LibrarySearchResults, RowWordsSkipEmptyAndRepeatedSpellingsAndStopAtSix) {
  const LibraryItem shot = item(2);
  // Spellings that differ only in case count as one and the first is kept. Only the row's words
  // are thinned out; its hit still carries all five matches.
  const auto repeated = groups(
      {hit(shot, SearchSource::shotText, {match("Total"), match("total"), match(""), match("TOTAL"), match("sum")})});
  EXPECT_EQ(repeated[0].rows[0].words, (std::vector<std::string>{"Total", "sum"}));
  EXPECT_EQ(repeated[0].rows[0].hit.matches.size(), 5u);
  std::vector<SearchMatch> nine;
  for (const char* text : {"a", "b", "c", "d", "e", "f", "g", "h", "i"}) nine.push_back(match(text));
  const auto many = groups({hit(shot, SearchSource::shotText, nine)});
  EXPECT_EQ(many[0].rows[0].words, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

TEST(LibrarySearchResults, SpokenWordsFormPhrasesAndShownTextsMoments) {
  // A phrase goes on while the pause is short: from 10.4 to 11.2 is 0.8 seconds and joins, from
  // 11.6 to 12.7 is 1.1 and starts a new row.
  const auto spoken = groups({hit(recording, SearchSource::spoken,
                                  {match("one", 10.0, 10.4), match("two", 11.2, 11.6), match("three", 12.7, 13.0)})});
  EXPECT_EQ(idsOf(spoken[0]), (std::vector<std::string>{recordingID + "-1-10000", recordingID + "-1-12700"}));
  EXPECT_EQ(spoken[0].rows[0].words, (std::vector<std::string>{"one", "two"}));
  // The hit opens at the place's first match, the source's other matches after it.
  EXPECT_EQ(spoken[0].rows[1].hit.matches,
            (std::vector<SearchMatch>{match("three", 12.7, 13.0), match("one", 10.0, 10.4), match("two", 11.2, 11.6)}));
  EXPECT_EQ(spoken[0].more, 0);

  // Shown texts 8 milliseconds apart are one moment, while 20 milliseconds apart they are two.
  const auto together = groups({hit(recording, SearchSource::shown, {match("a", 5.000), match("b", 5.008)})});
  EXPECT_EQ(together[0].rows.size(), 1u);
  const auto apart = groups({hit(recording, SearchSource::shown, {match("a", 5.000), match("b", 5.02)})});
  EXPECT_EQ(apart[0].rows.size(), 2u);
}

TEST(LibrarySearchResults, PlacesSortBySecondThenSourceAndShowAtMostSix) {
  // Both places are at 30 seconds, so the source decides: spoken comes before shown, although its
  // hit was passed second.
  const auto tied = groups({hit(recording, SearchSource::shown, {match("shown", 30.0)}),
                            hit(recording, SearchSource::spoken, {match("spoken", 30.0)})});
  EXPECT_EQ(idsOf(tied[0]), (std::vector<std::string>{recordingID + "-1-30000", recordingID + "-2-30000"}));

  std::vector<SearchMatch> nine;
  // Matches ten seconds apart give nine places; six become rows and the other three are counted in
  // more.
  for (int place = 0; place < 9; ++place) nine.push_back(match("w", place * 10.0));
  const auto many = groups({hit(recording, SearchSource::shown, nine)});
  EXPECT_EQ(many[0].rows.size(), 6u);
  EXPECT_EQ(many[0].more, 3);
}

TEST(LibrarySearchResults, MatchesWithoutAPlaceableTimeGiveAnUnplacedRow) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // A missing time, NaN, infinity, a negative time and 360000 seconds, which is 100 hours, all
  // fail to place a match. The five share one row without a second instead of being lost.
  const auto unplaced =
      groups({hit(recording, SearchSource::spoken,
                  {match("a"), match("b", nan), match("c", infinity), match("d", -1.0), match("e", 360000.0)})});
  ASSERT_EQ(unplaced[0].rows.size(), 1u);
  EXPECT_EQ(unplaced[0].rows[0].id, recordingID + "-1-unplaced");
  EXPECT_EQ(unplaced[0].rows[0].second, std::nullopt);
  EXPECT_EQ(unplaced[0].rows[0].hit.matches.size(), 5u);
  EXPECT_EQ(unplaced[0].more, 0);

  // A hit without matches still makes its item's group, but with no rows, so a group's first row
  // cannot be taken for granted.
  const auto empty = groups({hit(recording, SearchSource::spoken, {})});
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_TRUE(empty[0].rows.empty());
}

TEST(LibrarySearchResults, AnEndOutsideTheClockEndsAMatchAtItsStart) {
  // Kept, the end 360000 would take 11.5 into the first phrase.
  for (const std::optional<double> end : {std::optional<double>(), std::optional<double>(-1.0),
                                          std::optional<double>(360000.0), std::optional<double>(9.0)}) {
    // A missing, negative, too large or too early end is replaced by the start. The pause is then
    // 11.5 - 10.0 = 1.5 seconds, which splits the phrase.
    const auto made = groups({hit(recording, SearchSource::spoken, {match("a", 10.0, end), match("b", 11.5, 12.0)})});
    EXPECT_EQ(made[0].rows.size(), 2u);
  }
}

TEST(LibrarySearchResults, SeriesRowOpensAtItsEarliestPlaceableTime) {
  const LibraryItem series = item(3, LibraryItemKind::series);
  // A series gets a single row. Its matches are put in order of time with the untimed one last, so
  // the row opens at 3.0 although that match was passed last.
  const auto made =
      groups({hit(series, SearchSource::series, {match("none"), match("twelve", 12.0), match("three", 3.0)})});
  ASSERT_EQ(made[0].rows.size(), 1u);
  const LibrarySearchRow& row = made[0].rows[0];
  EXPECT_EQ(row.id, series.id.text() + "-series");
  EXPECT_EQ(row.second, 3.0);
  EXPECT_EQ(row.words, (std::vector<std::string>{"three", "twelve", "none"}));
}

TEST(LibrarySearchResults, ScreenshotsFoundCountsDistinctHundredths) {
  LibrarySearchRow row;
  // 1.001 and 1.004 fall in the same hundredth, 2.0 in another, and the untimed match adds nothing
  // beside timed ones, which makes two.
  row.hit.matches = {match("a", 1.001), match("b", 1.004), match("c", 2.0), match("d")};
  EXPECT_EQ(LibrarySearchResults::screenshotsFound(row), 2);
}

}  // namespace
}  // namespace quorvel
