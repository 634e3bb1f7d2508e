#pragma once
// Where a search found the typed terms in a stored text.
#include <cstdint>
#include <string>

namespace quorvel {

struct SearchMark {
  // Byte offsets into the UTF-8 text; `to` is exclusive.
  std::int64_t from = 0;
  std::int64_t to = 0;
  // Those bytes, with any ill-formed sequence read as U+FFFD.
  std::string text;

  bool operator==(const SearchMark&) const = default;
};

}  // namespace quorvel
