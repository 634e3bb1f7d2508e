#pragma once
// Which kinds of item the library window shows.
#include <optional>
#include <set>
#include <string_view>

#include "LibraryIndex/Items/LibraryItemKind.h"
#include "QuorvelCore/RawValueTable.h"

namespace quorvel {

enum class LibraryFilter { all, screenshots, recordings, gifs };

inline constexpr auto libraryFilterRawValues = rawValueTable<LibraryFilter>({
    {LibraryFilter::all, "all"},
    {LibraryFilter::screenshots, "screenshots"},
    {LibraryFilter::recordings, "recordings"},
    {LibraryFilter::gifs, "gifs"},
});
inline constexpr auto allLibraryFilters = libraryFilterRawValues.values();

constexpr std::string_view toString(LibraryFilter filter) { return libraryFilterRawValues.raw(filter); }
constexpr std::optional<LibraryFilter> libraryFilterFromString(std::string_view rawValue) {
  return libraryFilterRawValues.value(rawValue);
}

// The kinds the filter shows; nothing for `all`, which restricts nothing. Series count as screenshots.
std::optional<std::set<LibraryItemKind>> kinds(LibraryFilter filter);

}  // namespace quorvel
