#pragma once
// Texts of the table "Library" for search: the search panel and the results that replace the grid.
#include <cstdint>
#include <string>

#include "ProductUI/Models/Texts/LibraryWindowTexts.h"

namespace quorvel {

struct LibrarySearchRow;
enum class LibrarySearchLabel;

namespace L10n::Library {

// Search panel
LocalizedText searchPanelTitle();
LocalizedText searchPanelField();
LocalizedText searchPanelHint();
LocalizedText searchPanelKeys();
LocalizedText searchPanelKeysSpoken();

// Search results
LocalizedText searchList();
// Where the words were found (with the words, when the row has any), then which item.
std::string searchRowLabel(const LibrarySearchRow& row, const Calendar& calendar, const std::string& locale);
LocalizedText searchPlace(const LibrarySearchRow& row);
LocalizedText seriesFound(std::int64_t pictures);
LocalizedText searchMore(std::int64_t rows);
LocalizedText searchLabel(LibrarySearchLabel label);
LocalizedText searchNoneTitle();
LocalizedText searchNone(const std::string& query, LibraryFilter filter);
LocalizedText searchAll();
LocalizedText searchUnavailableTitle();

}  // namespace L10n::Library

}  // namespace quorvel
