/*
 * Counts and cuts UTF-8 text at the character boundaries that ICU finds. One walker hands the end
 * offset of each character to a visitor, which decides whether to go on; the two cutting functions
 * remember the last offset they accepted.
 */
#include "QuorvelCore/GraphemeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include <memory>

namespace quorvel::GraphemeText {
namespace {

// Calls `visit(endByteOffset)` for each character boundary after the start until it returns false.
template <class Visit>
void forEachBoundary(std::string_view utf8, Visit visit) {
  UErrorCode status = U_ZERO_ERROR;
  UText text = UTEXT_INITIALIZER;
  utext_openUTF8(&text, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
  // The root locale keeps the result independent of the user's language settings.
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) {
    utext_close(&text);
    // Without break rules, fall back to bytes: never worse than splitting inside a character.
    for (std::size_t i = 1; i <= utf8.size(); ++i) {
      if (!visit(i)) return;
    }
    return;
  }
  breaks->setText(&text, status);
  // Offsets are in bytes because the text was opened as UTF-8: "é" in its two-byte form followed
  // by "a" gives 2, then 3.
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
    if (!visit(static_cast<std::size_t>(end))) break;
  }
  utext_close(&text);
}

}  // namespace

std::size_t count(std::string_view utf8) {
  std::size_t characters = 0;
  forEachBoundary(utf8, [&](std::size_t) {
    ++characters;
    return true;
  });
  return characters;
}

std::string prefixOfCharacters(std::string_view utf8, std::size_t maxCharacters) {
  std::size_t kept = 0;
  std::size_t characters = 0;
  // Needed because the visitor keeps a character before it counts: without this, a limit of 0
  // would return one.
  if (maxCharacters == 0) return {};
  forEachBoundary(utf8, [&](std::size_t end) {
    kept = end;
    return ++characters < maxCharacters;
  });
  return std::string(utf8.substr(0, kept));
}

std::string prefixWithinBytes(std::string_view utf8, std::size_t maxBytes) {
  if (utf8.size() <= maxBytes) return std::string(utf8);
  std::size_t kept = 0;
  forEachBoundary(utf8, [&](std::size_t end) {
    // "e" with a combining accent takes three bytes, so a limit of 2 keeps nothing of it.
    if (end > maxBytes) return false;
    kept = end;
    return true;
  });
  return std::string(utf8.substr(0, kept));
}

}  // namespace quorvel::GraphemeText
