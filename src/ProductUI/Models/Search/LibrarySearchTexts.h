#pragma once
// Texts of the table "Library" for search: the search panel and the results that replace the grid.
// Where in its item a result was found is worded beside the detail's sentences (LibraryDetailTexts).
#include <cstdint>
#include <string>

#include "ProductUI/Models/Texts/LocalizedText.h"

namespace quorvel {

enum class LibraryFilter;

namespace L10n::Library {

// Search panel
LocalizedText searchPanelTitle();
LocalizedText searchPanelField();
LocalizedText searchPanelHint();
LocalizedText searchPanelKeys();
LocalizedText searchPanelKeysSpoken();

// Search results
LocalizedText searchList();
LocalizedText seriesFound(std::int64_t pictures);
LocalizedText searchMore(std::int64_t rows);
LocalizedText searchNoneTitle();
LocalizedText searchNone(const std::string& query, LibraryFilter filter);
LocalizedText searchAll();
LocalizedText searchUnavailableTitle();

}  // namespace L10n::Library

}  // namespace quorvel
