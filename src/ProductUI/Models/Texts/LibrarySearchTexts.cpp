/*
 * Maps search state to keys of the library table, mostly as unresolved texts that the caller words
 * later. The row label is the exception: it resolves its parts at once, in the locale it is given,
 * and nests them as arguments of an outer sentence. Counts and queries travel as arguments, so
 * their types become part of the key that is looked up.
 */
#include "ProductUI/Models/Texts/LibrarySearchTexts.h"

#include <algorithm>

#include "LibraryIndex/Items/LibraryFilter.h"
#include "ProductUI/Models/Search/LibrarySearchLabel.h"
#include "ProductUI/Models/Search/LibrarySearchResults.h"
#include "ProductUI/Models/Texts/LibraryDetailTexts.h"
#include "ProductUI/Models/Texts/TranscriptionTexts.h"
#include "ProductUI/Models/Texts/LibraryTableText.h"

namespace quorvel::L10n::Library {

// A getter fixes the locale that is current at the call; a text kept across a locale change stays
// in the old one unless inLocale is applied.
LocalizedText searchPanelTitle() { return text("library.search.panel.title"); }
LocalizedText searchPanelField() { return text("library.search.panel.field"); }
LocalizedText searchPanelHint() { return text("library.search.panel.hint"); }
LocalizedText searchPanelKeys() { return text("library.search.panel.keys"); }
LocalizedText searchPanelKeysSpoken() { return text("library.search.panel.keys.spoken"); }

LocalizedText searchList() { return text("library.search.list"); }

std::string searchRowLabel(const LibrarySearchRow& row, const Calendar& calendar, const std::string& locale) {
  // Each part is moved to the requested locale before it is resolved, since a new text starts in
  // the current one and the label would otherwise mix languages.
  std::string place = searchPlace(row).inLocale(locale).resolved();
  std::string words;
  for (std::size_t index = 0; index < row.words.size(); ++index) words += (index == 0 ? "" : " ") + row.words[index];
  // The place found so far becomes an argument of a wider wording that also takes the words;
  // without words it stays as it was.
  if (!words.empty()) place = text("library.search.place", {place, words}).inLocale(locale).resolved();
  const auto title = searchItemTitle(row.item, calendar, locale);
  return text("library.search.row.label", {place, title}).inLocale(locale).resolved();
}

LocalizedText searchPlace(const LibrarySearchRow& row) {
  switch (row.source) {
    case SearchSource::spoken:
      // A row without a second leaves the switch and gets the general "in text" place.
      if (row.second) return saidAt(*row.second);
      break;
    case SearchSource::shown:
      if (row.second) return shownAt(*row.second);
      break;
    case SearchSource::series:
      // A count below one is raised to one, so the sentence never speaks of zero pictures.
      return seriesFound(std::max<std::int64_t>(1, LibrarySearchResults::screenshotsFound(row)));
    case SearchSource::shotText:
      break;
  }
  return text("library.search.inText");
}

LocalizedText seriesFound(std::int64_t pictures) { return text("library.series.found", {pictures}); }
LocalizedText searchMore(std::int64_t rows) {
  // One row has a key of its own without a number; other counts, zero included, go through the
  // counted wording.
  if (rows == 1) return text("library.search.more.one");
  return text("library.search.more.many", {rows});
}
LocalizedText searchLabel(LibrarySearchLabel label) {
  if (label == LibrarySearchLabel::readText) return machineTextLabel();
  return Transcription::machineLabel();
}
LocalizedText searchNoneTitle() { return text("library.search.none.title"); }
LocalizedText searchNone(const std::string& query, LibraryFilter filter) {
  // The query is a text argument, so the key looked up for GIFs is "library.search.none.gifs %@".
  switch (filter) {
    case LibraryFilter::all:
      return text("library.search.none.all", {query});
    case LibraryFilter::screenshots:
      return text("library.search.none.screenshots", {query});
    case LibraryFilter::recordings:
      return text("library.search.none.recordings", {query});
    case LibraryFilter::gifs:
      return text("library.search.none.gifs", {query});
  }
  return text("library.search.none.all", {query});
}
LocalizedText searchAll() { return text("library.search.none.searchAll"); }
LocalizedText searchUnavailableTitle() { return text("library.search.unavailable.title"); }

}  // namespace quorvel::L10n::Library
