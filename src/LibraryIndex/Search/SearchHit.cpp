/*
 * Derives a hit's identifier and start time from its fields; the front match is the earliest in
 * the text.
 */
#include "LibraryIndex/Search/SearchHit.h"

namespace quorvel {

std::string SearchHit::id() const { return item.id.text() + "-" + std::to_string(rawValue(source)); }

std::optional<double> SearchHit::second() const {
  if (matches.empty()) return std::nullopt;
  return matches.front().second;
}

}  // namespace quorvel
