/*
 * Splits UTF-8 text into pieces at white space, counting whole characters rather than bytes, and
 * tests text for punctuation and symbols. Splitting walks the text by the boundaries of ICU's
 * character iterator or, failing that, scalar by scalar. Offsets are held in 32 bits, so both
 * public functions turn longer text away first.
 */
#include "Understanding/TextPieces.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <climits>
#include <memory>

namespace quorvel::TextPieces {
namespace {

// Building break rules is costly, so each thread keeps one iterator. Null when ICU has no rules.
icu::BreakIterator* characterBreaks() {
  thread_local const std::unique_ptr<icu::BreakIterator> breaks = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return breaks.get();
}

// The scalar at `offset`; a negative value for malformed bytes.
UChar32 scalarAt(std::string_view utf8, std::size_t offset) {
  auto index = static_cast<int32_t>(offset);
  UChar32 scalar = 0;
  U8_NEXT(utf8.data(), index, static_cast<int32_t>(utf8.size()), scalar);
  return scalar;
}

// Calls `visit(begin, end)` with the byte range of every character in order. Without break rules
// every scalar counts as one character.
template <class Visit>
void forEachCharacter(std::string_view utf8, Visit visit) {
  // The iterator is shared by all calls on this thread, so `visit` must not start another walk:
  // that would move the position this loop continues from.
  icu::BreakIterator* breaks = characterBreaks();
  UErrorCode status = U_ZERO_ERROR;
  UText text = UTEXT_INITIALIZER;
  if (breaks != nullptr) {
    utext_openUTF8(&text, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
    breaks->setText(&text, status);
  }
  // A failed open or setText ends here too, so the text is still walked, only with combining marks
  // counted separately.
  if (breaks == nullptr || U_FAILURE(status)) {
    utext_close(&text);
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t index = 0; index < length;) {
      const int32_t begin = index;
      U8_FWD_1(utf8.data(), index, length);
      visit(static_cast<std::size_t>(begin), static_cast<std::size_t>(index));
    }
    return;
  }
  int32_t begin = breaks->first();
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; begin = end, end = breaks->next()) {
    visit(static_cast<std::size_t>(begin), static_cast<std::size_t>(end));
  }
  utext_close(&text);
}

}  // namespace

std::vector<Piece> separatedByWhiteSpace(std::string_view utf8) {
  std::vector<Piece> pieces;
  if (utf8.size() > static_cast<std::size_t>(INT32_MAX)) return pieces;
  Piece current{utf8.substr(0, 0), 0};
  std::size_t pieceBegin = 0;
  forEachCharacter(utf8, [&](std::size_t begin, std::size_t end) {
    // The first scalar decides for the whole character: CR LF is one character and separates
    // through its CR. Malformed bytes give a negative value and stay in the piece.
    const UChar32 first = scalarAt(utf8, begin);
    if (first >= 0 && u_isUWhiteSpace(first)) {
      // In "ab  c" the second space finds a count of 0 and adds no empty piece; the result is "ab"
      // with 2 characters and "c" with 1.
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

// Empty text gives true, since no scalar contradicts it; "€5" gives false at the digit, and so do
// malformed bytes.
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
