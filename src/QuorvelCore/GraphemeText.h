#pragma once
// UTF-8 text measured and cut by user-perceived characters (extended grapheme clusters), so that a
// length limit or a cut never splits a character.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvel::GraphemeText {

// The number of extended grapheme clusters; invalid UTF-8 counts each bad byte as one character.
std::size_t count(std::string_view utf8);

// The longest prefix of at most `maxCharacters` characters.
std::string prefixOfCharacters(std::string_view utf8, std::size_t maxCharacters);

// The longest prefix of whole characters whose UTF-8 form has at most `maxBytes` bytes.
std::string prefixWithinBytes(std::string_view utf8, std::size_t maxBytes);

}  // namespace quorvel::GraphemeText
