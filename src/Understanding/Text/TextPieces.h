#pragma once
// Cutting recognised text into pieces at white space, and telling punctuation from words. A
// "character" here is a user-perceived character (an extended grapheme cluster).
#include <cstddef>
#include <string_view>
#include <vector>

namespace quorvel::TextPieces {

struct Piece {
  std::string_view text;
  std::size_t characters = 0;

  bool operator==(const Piece&) const = default;
};

// The pieces between the characters whose first scalar has the Unicode White_Space property (line
// breaks and no-break spaces included), in order; empty pieces are left out. The pieces are views
// into `utf8`. Text of 2 GiB or more, which no recogniser delivers, gives no pieces.
std::vector<Piece> separatedByWhiteSpace(std::string_view utf8);

// True when every scalar belongs to a punctuation (P*) or symbol (S*) category. Malformed UTF-8 is
// neither.
bool isPunctuationAndSymbolsOnly(std::string_view utf8);

}  // namespace quorvel::TextPieces
