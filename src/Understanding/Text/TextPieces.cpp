#include "Understanding/Text/TextPieces.h"

#include "QuorvelCore/GraphemeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <climits>

namespace quorvel::TextPieces {
namespace {

// The scalar at `offset`; a negative value for malformed bytes.
UChar32 scalarAt(std::string_view utf8, std::size_t offset) {
  auto index = static_cast<int32_t>(offset);
  UChar32 scalar = 0;
  U8_NEXT(utf8.data(), index, static_cast<int32_t>(utf8.size()), scalar);
  return scalar;
}

// Calls `visit(begin, end)` with the byte range of every character in order.
template <class Visit>
void forEachCharacter(std::string_view utf8, Visit visit) {
  for (const std::string_view character : GraphemeText::characters(utf8)) {
    const auto begin = static_cast<std::size_t>(character.data() - utf8.data());
    visit(begin, begin + character.size());
  }
}

}  // namespace

std::vector<Piece> separatedByWhiteSpace(std::string_view utf8) {
  std::vector<Piece> pieces;
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) return pieces;
  Piece current{utf8.substr(0, 0), 0};
  std::size_t pieceBegin = 0;
  forEachCharacter(utf8, [&](std::size_t begin, std::size_t end) {
    const UChar32 first = scalarAt(utf8, begin);
    if (first >= 0 && u_isUWhiteSpace(first)) {
      if (current.characters > 0) pieces.push_back(current);
      current = Piece{};
      pieceBegin = end;
      return;
    }
    current.text = utf8.substr(pieceBegin, end - pieceBegin);
    ++current.characters;
  });
  if (current.characters > 0) pieces.push_back(current);
  return pieces;
}

bool isPunctuationAndSymbolsOnly(std::string_view utf8) {
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) return false;
  const auto length = static_cast<int32_t>(utf8.size());
  for (int32_t index = 0; index < length;) {
    UChar32 scalar = 0;
    U8_NEXT(utf8.data(), index, length, scalar);
    if (scalar < 0 || (U_GET_GC_MASK(scalar) & (U_GC_P_MASK | U_GC_S_MASK)) == 0) return false;
  }
  return true;
}

}  // namespace quorvel::TextPieces
