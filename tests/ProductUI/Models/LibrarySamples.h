/*
 * Builds library items, search matches and hits from a few plain values, so that a test spells out
 * only what it depends on. Identifier, path and creation time come from small numbers, which keeps
 * them the same on each run and lets a test write down the expected order in advance.
 */
#pragma once
// Library items and hits for the library window models' tests.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "LibraryIndex/Items/LibraryItem.h"
#include "LibraryIndex/Search/SearchHit.h"

namespace quorvel::samples {

// The identifier whose last byte is `number`: identifiers order as their numbers.
inline Uuid id(std::uint16_t number) {
  Uuid::Bytes bytes{};
  // The high byte goes before the low one, so byte order still follows numeric order past 255: 258
  // gives the bytes 1 and 2, which sort after 0 and 255.
  bytes[14] = static_cast<std::uint8_t>(number >> 8);
  bytes[15] = static_cast<std::uint8_t>(number);
  return Uuid(bytes);
}

inline std::chrono::system_clock::time_point at(std::int64_t seconds) {
  return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

inline LibraryItem item(std::uint16_t number, LibraryItemKind kind = LibraryItemKind::screenshot,
                        std::int64_t createdSeconds = 1'700'000'000) {
  LibraryItem made;
  made.id = id(number);
  made.kind = kind;
  made.fileURL = "/library/item-" + std::to_string(number);
  made.createdAt = at(createdSeconds);
  return made;
}

inline SearchMatch match(std::string text, std::optional<double> second = std::nullopt,
                         std::optional<double> endSecond = std::nullopt) {
  return SearchMatch{std::move(text), second, endSecond, {}};
}

inline SearchHit hit(const LibraryItem& found, SearchSource source, std::vector<SearchMatch> matches) {
  return SearchHit{found, source, std::move(matches)};
}

}  // namespace quorvel::samples
