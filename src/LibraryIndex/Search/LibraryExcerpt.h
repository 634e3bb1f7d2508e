#pragma once
// The short excerpt of an item's text that the library shows beside the item.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel::LibraryExcerpt {

inline constexpr std::size_t wordLimit = 12;
inline constexpr std::size_t characterLimit = 80;

// The first whole words of the text (at most `wordLimit`, at most `characterLimit` characters with
// single spaces between them; a first word longer than that is cut), read from the first 640
// characters only. Nothing when the text holds no word. No sign marks what was left out.
std::optional<std::string> firstWords(std::string_view text);

}  // namespace quorvel::LibraryExcerpt
