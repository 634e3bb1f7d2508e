/*
 * Checks the wording of the search panel in two ways. A table pairs the text returned by a getter
 * with its string table, key and arguments, and is handed to GetterCalls while the objects at
 * namespace scope are initialised. The test below then resolves whole sentences, where the found
 * words, the place and the item's title come together.
 */
#include "ProductUI/Models/Search/LibrarySearchTexts.h"

#include <gtest/gtest.h>

#include "../Texts/GetterCalls.h"
#include "LibraryIndex/Items/LibraryFilter.h"
#include "ProductUI/Models/Detail/LibraryDetailTexts.h"
#include "ProductUI/Models/Search/LibrarySearchLabel.h"
#include "ProductUI/Models/Search/LibrarySearchRow.h"

namespace quorvel {
namespace {

namespace L = L10n::Library;
using I = std::int64_t;
using S = std::string;
using namespace std::chrono;

// Only the series source makes a series item; any other source makes a recording. The second and
// the match times are set independently, so a case can give a row a second without any match.
LibrarySearchRow row(SearchSource source, std::optional<double> second, std::vector<std::optional<double>> matches = {},
                     std::vector<std::string> words = {}) {
  LibrarySearchRow made;
  made.item.kind = source == SearchSource::series ? LibraryItemKind::series : LibraryItemKind::recording;
  // sys_days counts in UTC, so this is 15:07 UTC, or 10:07 in New York, which is five hours behind
  // in December.
  made.item.createdAt = sys_days(year(2026) / 12 / 14) + hours(15) + minutes(7);
  made.source = source;
  made.second = second;
  made.words = std::move(words);
  for (const auto& time : matches) made.hit.matches.push_back(SearchMatch{"w", time, std::nullopt, {}});
  return made;
}

// The constant exists so that its initialiser makes the call. The arguments show the formatting:
// 75 seconds becomes "01:15" and 3600 becomes "1:00:00". A shot text reads "in text" even with a
// second set. Series rows count distinct hundredths: 1.001, 1.004 and 2.0 give 2, and a lone
// untimed match still gives 1. In searchMore only 1 takes the singular key, so 0 goes to the
// plural one.
const bool librarySearchCallsAdded = GetterCalls::add({
    {L::searchPanelTitle(), "Library", "library.search.panel.title"},
    {L::searchPanelField(), "Library", "library.search.panel.field"},
    {L::searchPanelHint(), "Library", "library.search.panel.hint"},
    {L::searchPanelKeys(), "Library", "library.search.panel.keys"},
    {L::searchPanelKeysSpoken(), "Library", "library.search.panel.keys.spoken"},
    {L::searchList(), "Library", "library.search.list"},
    {LocalizedText::make("Library", "library.search.row.label", {S(), S()}),
     "Library",
     "library.search.row.label %@ %@",
     {S(), S()}},
    {LocalizedText::make("Library", "library.search.place", {S(), S()}),
     "Library",
     "library.search.place %@ %@",
     {S(), S()}},
    {L::searchPlace(row(SearchSource::spoken, 75.0)), "Library", "library.detail.saidAt %@", {S("01:15")}},
    {L::searchPlace(row(SearchSource::spoken, std::nullopt)), "Library", "library.search.inText"},
    {L::searchPlace(row(SearchSource::shown, 3600.0)), "Library", "library.detail.shownAt %@", {S("1:00:00")}},
    {L::searchPlace(row(SearchSource::shown, std::nullopt)), "Library", "library.search.inText"},
    {L::searchPlace(row(SearchSource::shotText, 4.0)), "Library", "library.search.inText"},
    {L::searchPlace(row(SearchSource::series, 2.0, {2.004, 2.001})), "Library", "library.series.found %lld", {I{1}}},
    {L::searchPlace(row(SearchSource::series, std::nullopt, {std::nullopt})),
     "Library",
     "library.series.found %lld",
     {I{1}}},
    {L::searchPlace(row(SearchSource::series, 1.0, {1.001, 1.004, 2.0})),
     "Library",
     "library.series.found %lld",
     {I{2}}},
    {L::seriesFound(0), "Library", "library.series.found %lld", {I{0}}},
    {L::searchMore(1), "Library", "library.search.more.one"},
    {L::searchMore(0), "Library", "library.search.more.many %lld", {I{0}}},
    {L::searchLabel(LibrarySearchLabel::readText), "Library", "library.machineText.label"},
    {L::searchLabel(LibrarySearchLabel::transcript), "Localizable", "transcript.machineLabel"},
    {L::searchNoneTitle(), "Library", "library.search.none.title"},
    {L::searchNone("total", LibraryFilter::all), "Library", "library.search.none.all %@", {S("total")}},
    {L::searchNone("%@", LibraryFilter::screenshots), "Library", "library.search.none.screenshots %@", {S("%@")}},
    {L::searchNone("x", LibraryFilter::recordings), "Library", "library.search.none.recordings %@", {S("x")}},
    {L::searchNone("", LibraryFilter::gifs), "Library", "library.search.none.gifs %@", {S("")}},
    {L::searchAll(), "Library", "library.search.none.searchAll"},
    {L::searchUnavailableTitle(), "Library", "library.search.unavailable.title"},
});

TEST(LibrarySearchTexts, RowLabelsPutTheFoundWordsIntoThePlace) {
  const Calendar newYork{"America/New_York"};
  // The space before AM is U+202F, the narrow no-break space, so an ordinary space here would fail
  // the comparison.
  const std::string title = "Recording, December 14, 2026 at 10:07\u202FAM";
  // The words are joined with a space, and an empty result drops the colon part. No words and one
  // empty word both join to nothing, but two empty words join to a single space, so the colon
  // stays. Markup passes through unchanged.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{}, "Said at 01:15, in " + title},
      {{""}, "Said at 01:15, in " + title},
      {{"", ""}, "Said at 01:15:  , in " + title},
      {{"total", "<b>sum</b>"}, "Said at 01:15: total <b>sum</b>, in " + title},
  };
  for (const auto& [words, expected] : cases) {
    // The time zone and locale are passed in, so the expected text does not depend on the
    // machine's settings.
    EXPECT_EQ(L::searchRowLabel(row(SearchSource::spoken, 75.0, {}, words), newYork, "en_US"), expected);
  }
  // Words that look like placeholders must come out as typed and not be filled in a second time.
  EXPECT_EQ(L::searchNone("%@ {0}", LibraryFilter::all).resolved(), "Nothing in the library matches “%@ {0}”.");
}

}  // namespace
}  // namespace quorvel
