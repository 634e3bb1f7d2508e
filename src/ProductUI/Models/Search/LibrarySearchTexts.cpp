/*
 * Gives each search text by looking up its key with text(), passing along a count or the query
 * where the wording takes one. Two functions choose between keys: searchMore by the number of rows
 * and searchNone by the filter.
 */
#include "ProductUI/Models/Search/LibrarySearchTexts.h"

#include "LibraryIndex/Items/LibraryFilter.h"
#include "ProductUI/Models/Texts/LibraryTableText.h"

namespace quorvel::L10n::Library {

LocalizedText searchPanelTitle() { return text("library.search.panel.title"); }
LocalizedText searchPanelField() { return text("library.search.panel.field"); }
LocalizedText searchPanelHint() { return text("library.search.panel.hint"); }
LocalizedText searchPanelKeys() { return text("library.search.panel.keys"); }
LocalizedText searchPanelKeysSpoken() { return text("library.search.panel.keys.spoken"); }

LocalizedText searchList() { return text("library.search.list"); }

LocalizedText seriesFound(std::int64_t pictures) { return text("library.series.found", {pictures}); }
LocalizedText searchMore(std::int64_t rows) {
  // Only exactly 1 takes the singular key, which gets no number; 0 goes to the plural one.
  if (rows == 1) return text("library.search.more.one");
  return text("library.search.more.many", {rows});
}
LocalizedText searchNoneTitle() { return text("library.search.none.title"); }
LocalizedText searchNone(const std::string& query, LibraryFilter filter) {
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
  // Reached only by a value outside the listed filters, which an enum can hold; the wording for
  // all kinds then serves. Having no default label lets compilers warn when a new filter isn't
  // handled.
  return text("library.search.none.all", {query});
}
LocalizedText searchAll() { return text("library.search.none.searchAll"); }
LocalizedText searchUnavailableTitle() { return text("library.search.unavailable.title"); }

}  // namespace quorvel::L10n::Library
