#pragma once
// UTF-8 text measured and cut by user-perceived characters (extended grapheme clusters), so that a
// length limit or a cut never splits a character.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::GraphemeText {

// The characters in order, as views into `utf8`. Malformed bytes stand as characters of their own.
std::vector<std::string_view> characters(std::string_view utf8);

// The number of characters.
std::size_t count(std::string_view utf8);

// The longest prefix of at most `maxCharacters` characters.
std::string prefixOfCharacters(std::string_view utf8, std::size_t maxCharacters);

// The longest prefix of whole characters whose UTF-8 form has at most `maxBytes` bytes.
std::string prefixWithinBytes(std::string_view utf8, std::size_t maxBytes);

}  // namespace quorvel::GraphemeText
