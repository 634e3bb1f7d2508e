/*
 * Translates the window's filter choice into the set of item kinds to show, where no set means no
 * restriction.
 */
#include "LibraryIndex/Items/LibraryFilter.h"

namespace quorvel {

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
  // A value outside the enumerators restricts nothing, just as `all` does.
  return std::nullopt;
}

}  // namespace quorvel
