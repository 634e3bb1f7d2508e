#pragma once
// The number in the library window's status line.
#include <cstdint>

namespace quorvel {

struct LibraryWindowCount {
  enum class Kind {
    items,     // `count` items shown
    selected,  // `count` selected of `of` shown
    found,     // `count` items a search found; `isLimited` when it stopped at its limit
  };
  Kind kind = Kind::items;
  std::int64_t count = 0;
  std::int64_t of = 0;
  bool isLimited = false;

  static LibraryWindowCount items(std::int64_t count) { return {Kind::items, count, 0, false}; }
  static LibraryWindowCount selected(std::int64_t count, std::int64_t of) { return {Kind::selected, count, of, false}; }
  static LibraryWindowCount found(std::int64_t count, bool isLimited) { return {Kind::found, count, 0, isLimited}; }

  bool operator==(const LibraryWindowCount&) const = default;
};

}  // namespace quorvel
