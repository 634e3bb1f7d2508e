/*
 * Sorts hits by item and builds each item's rows according to its kind: one row for a picture or a
 * series, and one row per place for a recording. For a recording, placesOf joins neighbouring
 * matches of a hit into places, recordingGroup orders the places of all its hits by time, and
 * placeRow turns the first few into rows. Nothing is kept between calls, and row ids come from the
 * item, source and time, so the same hits give the same ids again.
 */
#include "ProductUI/Models/Search/LibrarySearchResults.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ProductUI/Models/Texts/WholeNumber.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::LibrarySearchResults {
namespace {

// Times past this (99:59:59) can't be shown on a row's clock, so they place nothing.
constexpr double latestPlaceableSecond = 359999;

// Refuses missing, NaN, infinite and negative times too. placeRow relies on this: a place's time
// in milliseconds lies between 0 and 359,999,000.
bool isPlaceable(const std::optional<double>& second) {
  return second && std::isfinite(*second) && *second >= 0 && *second <= latestPlaceableSecond;
}

// One place in a recording: matches of one source at one moment or in one spoken phrase.
struct Place {
  SearchSource source;
  double second;
  // The latest end among the matches so far, whereas second stays at the first match's start.
  double end;
  std::vector<SearchMatch> matches;
};

// Compares without regard to case and keeps the first spelling: "Fox", "fox", "den" give "Fox" and
// "den".
std::vector<std::string> rowWords(const std::vector<SearchMatch>& matches) {
  std::vector<std::string> words;
  std::unordered_set<std::string> kept;
  for (const auto& match : matches) {
    if (words.size() == wordsPerRow) break;
    if (match.text.empty()) continue;
    if (kept.insert(UnicodeText::lowerCased(match.text)).second) words.push_back(match.text);
  }
  return words;
}

std::string rowID(const LibraryItem& item, std::string_view suffix) {
  return item.id.text() + "-" + std::string(suffix);
}

std::vector<SearchMatch> matchesOf(const std::vector<SearchHit>& hits, SearchSource source) {
  std::vector<SearchMatch> matches;
  for (const auto& hit : hits) {
    if (hit.source == source) matches.insert(matches.end(), hit.matches.begin(), hit.matches.end());
  }
  return matches;
}

LibrarySearchGroup pictureGroup(const std::vector<SearchHit>& hits) {
  const LibraryItem& item = hits.front().item;
  std::vector<SearchMatch> matches = matchesOf(hits, SearchSource::shotText);
  // Braced values are evaluated left to right, so rowWords reads the matches before the last value
  // moves them away. Reordering the fields would break this.
  LibrarySearchRow row{rowID(item, "shot"),    item,
                       SearchSource::shotText, std::nullopt,
                       rowWords(matches),      SearchHit{item, SearchSource::shotText, std::move(matches)}};
  return {item, {std::move(row)}, 0};
}

LibrarySearchGroup seriesGroup(const std::vector<SearchHit>& hits) {
  const LibraryItem& item = hits.front().item;
  std::vector<SearchMatch> matches = matchesOf(hits, SearchSource::series);
  // A missing (or NaN) time sorts after every other.
  const auto timeKey = [](const SearchMatch& match) {
    return match.second && !std::isnan(*match.second) ? *match.second : std::numeric_limits<double>::infinity();
  };
  // Compared directly, a NaN would violate the strict ordering the sort requires. Equal times keep
  // the searcher's order.
  std::stable_sort(matches.begin(), matches.end(),
                   [&](const SearchMatch& a, const SearchMatch& b) { return timeKey(a) < timeKey(b); });
  // The earliest time a clock can show: of -1, 4 and a missing time, 4 is taken.
  std::optional<double> second;
  for (const auto& match : matches) {
    if (isPlaceable(match.second)) {
      second = match.second;
      break;
    }
  }
  LibrarySearchRow row{rowID(item, "series"), item,
                       SearchSource::series,  second,
                       rowWords(matches),     SearchHit{item, SearchSource::series, std::move(matches)}};
  return {item, {std::move(row)}, 0};
}

// Needs a match with a time that isn't before the place's start, as placesOf supplies by filtering
// and sorting first.
bool joins(const Place& place, const SearchMatch& match) {
  switch (place.source) {
    case SearchSource::spoken:
      // Measured from the phrase's end: after a phrase ending at 3.0, a word at 3.9 joins and one
      // at 4.1 starts a new phrase. An overlapping word gives a negative gap and joins.
      return *match.second - place.end <= phraseGap;
    case SearchSource::shown:
    case SearchSource::series:
      // Measured from the place's start, so a chain can't drift: of 5.000, 5.008 and 5.016, the
      // third starts a new place although it is only 0.008 after the second.
      return std::abs(*match.second - place.second) <= 0.01;
    case SearchSource::shotText:
      break;
  }
  return false;
}

std::vector<Place> placesOf(const SearchHit& hit) {
  std::vector<SearchMatch> placeable;
  std::copy_if(hit.matches.begin(), hit.matches.end(), std::back_inserter(placeable),
               [](const SearchMatch& match) { return isPlaceable(match.second); });
  std::stable_sort(placeable.begin(), placeable.end(),
                   [](const SearchMatch& a, const SearchMatch& b) { return *a.second < *b.second; });
  std::vector<Place> places;
  for (auto& match : placeable) {
    // An end that is missing, not placeable or before the start counts as the start.
    const double end = std::max(isPlaceable(match.endSecond) ? *match.endSecond : *match.second, *match.second);
    if (!places.empty() && joins(places.back(), match)) {
      // A word may lie inside a longer one: after 1.0 to 4.0, a word from 2.0 to 2.5 leaves the
      // end at 4.0, so one at 4.8 still joins.
      places.back().end = std::max(places.back().end, end);
      places.back().matches.push_back(std::move(match));
    } else {
      places.push_back({hit.source, *match.second, end, {std::move(match)}});
    }
  }
  return places;
}

LibrarySearchRow placeRow(Place place, const LibraryItem& item,
                          const std::map<SearchSource, std::vector<SearchMatch>>& bySource) {
  // The row's hit lists the place's own matches first, then the recording's other matches of that
  // source. The row's words come from the place alone.
  std::vector<SearchMatch> matches = place.matches;
  if (const auto found = bySource.find(place.source); found != bySource.end()) {
    for (const auto& other : found->second) {
      if (std::find(place.matches.begin(), place.matches.end(), other) == place.matches.end()) {
        matches.push_back(other);
      }
    }
  }
  // A place at 12.3456 s gives 12346, which sets its row id apart from those of the source's other
  // places.
  const std::int64_t millis = *WholeNumber::of(place.second * 1000, WholeNumber::Rounding::halfAwayFromZero);
  return {rowID(item, std::to_string(rawValue(place.source)) + "-" + std::to_string(millis)),
          item,
          place.source,
          place.second,
          rowWords(place.matches),
          SearchHit{item, place.source, std::move(matches)}};
}

LibrarySearchGroup recordingGroup(const std::vector<SearchHit>& hits) {
  const LibraryItem& item = hits.front().item;
  std::map<SearchSource, std::vector<SearchMatch>> bySource;
  std::set<SearchSource> placed;
  std::vector<Place> places;
  for (const auto& hit : hits) {
    if (hit.source == SearchSource::shotText) continue;
    auto& list = bySource[hit.source];
    list.insert(list.end(), hit.matches.begin(), hit.matches.end());
    std::vector<Place> own = placesOf(hit);
    // Noted even if the places later fall beyond the rows shown, so the unplaced row below is only
    // for a source without a single placeable match.
    if (!own.empty()) placed.insert(hit.source);
    std::move(own.begin(), own.end(), std::back_inserter(places));
  }
  // Places at the same second are ordered by the raw value of their source, so the order doesn't
  // depend on that of the hits.
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    if (a.second != b.second) return a.second < b.second;
    return rawValue(a.source) < rawValue(b.source);
  });
  LibrarySearchGroup group{item, {}, 0};
  // Nine places give six rows and a `more` of 3. Unplaced rows come on top of the six and aren't
  // counted in `more`.
  const std::size_t shown = std::min(places.size(), placesPerRecording);
  for (std::size_t index = 0; index < shown; ++index) group.rows.push_back(placeRow(places[index], item, bySource));
  for (const SearchSource source : {SearchSource::spoken, SearchSource::shown}) {
    const auto found = bySource.find(source);
    if (placed.contains(source) || found == bySource.end() || found->second.empty()) continue;
    group.rows.push_back({rowID(item, std::to_string(rawValue(source)) + "-unplaced"), item, source, std::nullopt,
                          rowWords(found->second), SearchHit{item, source, found->second}});
  }
  group.more = static_cast<std::int64_t>(places.size() - shown);
  return group;
}

}  // namespace

std::vector<LibrarySearchGroup> groups(const std::vector<SearchHit>& hits) {
  // The map has no order of its own, so the first appearance of each id is kept here: hits for A,
  // B, A give the groups A, with two hits, and B.
  std::vector<Uuid> order;
  std::unordered_map<Uuid, std::vector<SearchHit>> byItem;
  for (const auto& hit : hits) {
    auto [entry, isNew] = byItem.try_emplace(hit.item.id);
    if (isNew) order.push_back(hit.item.id);
    entry->second.push_back(hit);
  }
  std::vector<LibrarySearchGroup> result;
  result.reserve(order.size());
  for (const auto& id : order) {
    // Never empty, since an id enters the map together with its first hit; the group builders rely
    // on that when they call front().
    const std::vector<SearchHit>& itemHits = byItem.at(id);
    switch (itemHits.front().item.kind) {
      case LibraryItemKind::screenshot:
      case LibraryItemKind::gif:
        result.push_back(pictureGroup(itemHits));
        break;
      case LibraryItemKind::recording:
        result.push_back(recordingGroup(itemHits));
        break;
      case LibraryItemKind::series:
        result.push_back(seriesGroup(itemHits));
        break;
    }
  }
  return result;
}

// Every source other than spoken counts as read text. Without rows the result is empty.
std::vector<LibrarySearchLabel> labels(const std::vector<LibrarySearchGroup>& groups) {
  bool spoken = false;
  bool read = false;
  for (const auto& group : groups) {
    for (const auto& row : group.rows) {
      (row.source == SearchSource::spoken ? spoken : read) = true;
    }
  }
  std::vector<LibrarySearchLabel> result;
  if (spoken) result.push_back(LibrarySearchLabel::transcript);
  if (read) result.push_back(LibrarySearchLabel::readText);
  return result;
}

std::int64_t screenshotsFound(const LibrarySearchRow& row) {
  // Times 1.229 and 1.234 both round to 123 and count once; 1.24 gives 124 and counts as a second
  // picture. For a place's row the hit also holds the source's matches elsewhere in the recording,
  // so these count too.
  std::set<std::int64_t> hundredths;
  for (const auto& match : row.hit.matches) {
    if (!match.second || !std::isfinite(*match.second)) continue;
    hundredths.insert(*WholeNumber::of(*match.second * 100, WholeNumber::Rounding::halfAwayFromZero));
  }
  return static_cast<std::int64_t>(hundredths.size());
}

}  // namespace quorvel::LibrarySearchResults
