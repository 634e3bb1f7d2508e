/*
 * Walks text by user-perceived characters to cut it at white space, and tests scalars by their
 * Unicode category. Nothing is copied: pieces point into the caller's text, which must outlive
 * them.
 */
#include "Understanding/Text/TextPieces.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <climits>

#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::TextPieces {

std::vector<Piece> separatedByWhiteSpace(std::string_view utf8) {
  std::vector<Piece> pieces;
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) return pieces;
  Piece current{utf8.substr(0, 0), 0};
  std::size_t pieceBegin = 0;
  for (const std::string_view character : GraphemeText::characters(utf8)) {
    const auto end = static_cast<std::size_t>(character.data() - utf8.data()) + character.size();
    // The first scalar decides, so a space carrying a combining mark separates as a whole.
    if (UnicodeText::isWhiteSpace(UnicodeText::scalars(character).front().value)) {
      if (current.characters > 0) pieces.push_back(current);
      current = Piece{};
      pieceBegin = end;
      continue;
    }
    // The view is stretched from the piece's first byte to this character's end.
    current.text = utf8.substr(pieceBegin, end - pieceBegin);
    ++current.characters;
  }
  if (current.characters > 0) pieces.push_back(current);
  return pieces;
}

bool isPunctuationAndSymbolsOnly(std::string_view utf8) {
  const auto scalars = UnicodeText::scalars(utf8);
  // Empty text gives true, as there is no scalar to fail the test.
  return std::all_of(scalars.begin(), scalars.end(), [](const UnicodeText::Scalar& scalar) {
    return scalar.value < UnicodeText::malformed &&
           (U_GET_GC_MASK(static_cast<UChar32>(scalar.value)) & (U_GC_P_MASK | U_GC_S_MASK)) != 0;
  });
}

}  // namespace quorvel::TextPieces
