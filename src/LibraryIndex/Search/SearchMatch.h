#pragma once
// One located find inside a search hit: seconds in a recording or series, boxes on a screenshot.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "LibraryIndex/Search/SearchMark.h"
#include "LibraryIndex/Search/SearchSource.h"
#include "Understanding/Pictures/NormalisedRect.h"

namespace quorvel {

struct SearchMatch {
  // The matched passage as it stands in the stored text.
  std::string text;
  // Start and end of the match in seconds; absent for screenshot text.
  std::optional<double> second;
  std::optional<double> endSecond;
  // One box per word or line the match covers on a screenshot; empty for the other sources.
  std::vector<NormalisedRect> boxes;

  // The first 64 marks placed through the row's units; a mark whose place cannot be found (no units,
  // units cut short) keeps only its text.
  static std::vector<SearchMatch> matches(const std::vector<SearchMark>& marks, std::string_view units,
                                          SearchSource source);

  bool operator==(const SearchMatch&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::SearchMatch> {
  std::size_t operator()(const quorvel::SearchMatch& match) const noexcept;
};
