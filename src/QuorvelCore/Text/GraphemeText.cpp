#include "QuorvelCore/Text/GraphemeText.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

namespace quorvel::GraphemeText {
namespace {

// Creating a break iterator loads its rules, so each thread keeps one. Null when ICU has no rules.
icu::BreakIterator* characterBreaks() {
  thread_local const std::unique_ptr<icu::BreakIterator> breaks = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  return breaks.get();
}

// Calls `visit(endByteOffset)` for each character boundary after the start until it returns false.
// Without break rules every scalar stands alone, which never joins what should stay apart.
template <class Visit>
void forEachBoundary(std::string_view utf8, Visit visit) {
  if (utf8.empty()) return;
  icu::BreakIterator* breaks = characterBreaks();
  UErrorCode status = U_ZERO_ERROR;
  UText text = UTEXT_INITIALIZER;
  utext_openUTF8(&text, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
  if (breaks != nullptr && U_SUCCESS(status)) breaks->setText(&text, status);
  if (breaks == nullptr || U_FAILURE(status)) {
    utext_close(&text);
    const auto length = static_cast<int64_t>(utf8.size());
    for (int64_t index = 0; index < length;) {
      U8_FWD_1(utf8.data(), index, length);
      if (!visit(static_cast<std::size_t>(index))) return;
    }
    return;
  }
  for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE; end = breaks->next()) {
    if (!visit(static_cast<std::size_t>(end))) break;
  }
  // The iterator keeps a pointer to the text; detach it before the text goes away.
  breaks->setText(icu::UnicodeString());
  utext_close(&text);
}

}  // namespace

std::vector<std::string_view> characters(std::string_view utf8) {
  std::vector<std::string_view> result;
  std::size_t start = 0;
  forEachBoundary(utf8, [&](std::size_t end) {
    result.push_back(utf8.substr(start, end - start));
    start = end;
    return true;
  });
  return result;
}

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
    if (end > maxBytes) return false;
    kept = end;
    return true;
  });
  return std::string(utf8.substr(0, kept));
}

}  // namespace quorvel::GraphemeText
