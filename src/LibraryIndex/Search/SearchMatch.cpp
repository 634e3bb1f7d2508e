/*
 * Turns byte marks into places on a screenshot or in time, using the row's unit records. For each
 * mark a binary search finds the records holding its first and last byte, and the source decides
 * how their values are read. Without records a match carries its text alone.
 */
#include "LibraryIndex/Search/SearchMatch.h"

#include <algorithm>

#include "LibraryIndex/Search/SearchHit.h"
#include "LibraryIndex/Text/IndexUnits.h"
#include "QuorvelCore/HashCombine.h"

namespace quorvel {
namespace {

// The last record starting at or before the offset (the first record for an offset before them all).
std::size_t unitAt(std::string_view units, std::size_t count, std::int64_t offset) {
  // Searches for the first record starting after the offset and steps back one. With starts 0, 5
  // and 9 and offset 6, `low` ends at 2 and the result is 1.
  std::size_t low = 0;
  std::size_t high = count;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (static_cast<std::int64_t>(IndexUnits::at(units, middle).start) <= offset) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low == 0 ? 0 : low - 1;
}

}  // namespace

std::vector<SearchMatch> SearchMatch::matches(const std::vector<SearchMark>& marks, std::string_view units,
                                              SearchSource source) {
  const std::size_t count = IndexUnits::count(units);
  std::vector<SearchMatch> matches;
  for (std::size_t i = 0; i < marks.size() && i < SearchHit::maximumMatches; ++i) {
    const SearchMark& mark = marks[i];
    SearchMatch match{mark.text, std::nullopt, std::nullopt, {}};
    if (count > 0) {
      const std::size_t first = unitAt(units, count, mark.from);
      // `to` is exclusive, so the last covered byte is one before it; `to` itself could pick the
      // following record when the mark ends where that one begins.
      const std::size_t last = unitAt(units, count, mark.to - 1);
      const IndexUnits::Unit firstUnit = IndexUnits::at(units, first);
      const IndexUnits::Unit lastUnit = IndexUnits::at(units, last);
      switch (source) {
        case SearchSource::shotText:
          // The maximum guarantees one box even if `last` falls before `first`, as it can for an
          // empty mark.
          for (std::size_t unit = first; unit <= std::max(first, last); ++unit) {
            const auto& values = IndexUnits::at(units, unit).values;
            match.boxes.push_back(NormalisedRect{values[0], values[1], values[2], values[3]});
          }
          break;
        case SearchSource::spoken:
          match.second = firstUnit.values[0];
          // Spoken records hold a start and a length, so a last word at 12.5 lasting 0.5 ends at
          // 13.0.
          match.endSecond = static_cast<double>(lastUnit.values[0]) + static_cast<double>(lastUnit.values[1]);
          break;
        case SearchSource::shown:
        case SearchSource::series:
          match.second = firstUnit.values[0];
          // Here the second value is already the end time, so nothing is added.
          match.endSecond = lastUnit.values[1];
          break;
      }
    }
    matches.push_back(std::move(match));
  }
  return matches;
}

}  // namespace quorvel

std::size_t std::hash<quorvel::SearchMatch>::operator()(const quorvel::SearchMatch& match) const noexcept {
  std::size_t seed = std::hash<std::string>{}(match.text);
  // An absent time hashes as 1; a clash with a real time is harmless, as equality still tells them
  // apart.
  quorvel::hashCombine(seed, match.second ? quorvel::hashOfNumber(*match.second) : 1);
  quorvel::hashCombine(seed, match.endSecond ? quorvel::hashOfNumber(*match.endSecond) : 1);
  for (const quorvel::NormalisedRect& box : match.boxes)
    quorvel::hashCombine(seed, std::hash<quorvel::NormalisedRect>{}(box));
  return seed;
}
