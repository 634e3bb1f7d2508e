#include "LibraryIndex/Items/LibraryFilter.h"

namespace quorvel {

std::string_view toString(LibraryFilter filter) {
  switch (filter) {
    case LibraryFilter::all:
      return "all";
    case LibraryFilter::screenshots:
      return "screenshots";
    case LibraryFilter::recordings:
      return "recordings";
    case LibraryFilter::gifs:
      return "gifs";
  }
  return "all";
}

std::optional<LibraryFilter> libraryFilterFromString(std::string_view rawValue) {
  for (LibraryFilter filter : allLibraryFilters) {
    if (toString(filter) == rawValue) return filter;
  }
  return std::nullopt;
}

std::optional<std::set<LibraryItemKind>> kinds(LibraryFilter filter) {
  switch (filter) {
    case LibraryFilter::all:
      return std::nullopt;
    case LibraryFilter::screenshots:
      return std::set{LibraryItemKind::screenshot, LibraryItemKind::series};
    case LibraryFilter::recordings:
      return std::set{LibraryItemKind::recording};
    case LibraryFilter::gifs:
      return std::set{LibraryItemKind::gif};
  }
  return std::nullopt;
}

}  // namespace quorvel
