#pragma once
// Which recognised text of an item a full-text row holds. The raw values are stored in the index and
// end a search hit's identifier.
#include <optional>

namespace quorvel {

enum class SearchSource {
  shotText = 0,  // the text recognised in a screenshot
  spoken = 1,    // the transcript of a recording
  shown = 2,     // the text shown on screen in a recording
  series = 3,    // the text shown in a series (one row per reading part)
};

constexpr int rawValue(SearchSource source) { return static_cast<int>(source); }
std::optional<SearchSource> searchSource(long long rawValue);

}  // namespace quorvel
