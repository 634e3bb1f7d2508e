#pragma once
// Which recognised text of an item a full-text row holds. The raw values are stored in the index and
// end a search hit's identifier.
#include <optional>

#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class SearchSource {
  shotText,  // the text recognised in a screenshot
  spoken,    // the transcript of a recording
  shown,     // the text shown on screen in a recording
  series,    // the text shown in a series (one row per reading part)
};

inline constexpr auto searchSourceRawValues = rawValueTable<SearchSource, int>({
    {SearchSource::shotText, 0},
    {SearchSource::spoken, 1},
    {SearchSource::shown, 2},
    {SearchSource::series, 3},
});

constexpr int rawValue(SearchSource source) { return searchSourceRawValues.raw(source); }
// Nothing for a number that names no source, however large.
std::optional<SearchSource> searchSource(long long rawValue);

}  // namespace quorvel
