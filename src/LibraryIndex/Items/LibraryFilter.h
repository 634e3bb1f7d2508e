#pragma once
// Which kinds of item the library window shows.
#include <array>
#include <optional>
#include <set>
#include <string_view>

#include "LibraryIndex/Items/LibraryItemKind.h"

namespace quorvel {

enum class LibraryFilter { all, screenshots, recordings, gifs };

inline constexpr std::array allLibraryFilters = {LibraryFilter::all, LibraryFilter::screenshots,
                                                 LibraryFilter::recordings, LibraryFilter::gifs};

std::string_view toString(LibraryFilter filter);
std::optional<LibraryFilter> libraryFilterFromString(std::string_view rawValue);

// The kinds the filter shows; nothing for `all`, which restricts nothing. Series count as screenshots.
std::optional<std::set<LibraryItemKind>> kinds(LibraryFilter filter);

}  // namespace quorvel
