#include "VideoAnalysis/ProbeReport.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {
namespace {

constexpr std::string_view untitled = "(untitled)";
constexpr std::string_view emailMark = "<email>";
constexpr std::string_view ellipsis = "...";
constexpr std::int64_t smallestLimit = 4;
// Stands for a character that is not one ASCII scalar, so that no character class of an address
// matches it.
constexpr char notAscii = '\0';

bool becomesBlank(UChar32 scalar) {
  switch (u_charType(scalar)) {
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
    case U_CONTROL_CHAR:
    case U_FORMAT_CHAR:
      return true;
    default:
      return false;
  }
}

// Line breaks, controls and invisible formatting become blanks, "|" a slash; malformed bytes U+FFFD.
std::string withBlanksForSeparators(std::string_view text) {
  std::string mapped;
  mapped.reserve(text.size());
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int64_t>(text.size());
  for (std::int64_t offset = 0; offset < length;) {
    const std::int64_t start = offset;
    UChar32 scalar = 0;
    U8_NEXT(bytes, offset, length, scalar);
    if (scalar < 0) {
      mapped += "\uFFFD";
    } else if (becomesBlank(scalar)) {
      mapped += ' ';
    } else if (scalar == U'|') {
      mapped += '/';
    } else {
      mapped.append(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start)));
    }
  }
  return mapped;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isLetterOrDigit(char c) { return isLetter(c) || (c >= '0' && c <= '9'); }
bool isLocalPart(char c) { return isLetterOrDigit(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-'; }
bool isDomainPart(char c) { return isLetterOrDigit(c) || c == '.' || c == '-'; }

// Where the address whose "@" is at `at` ends, if what follows completes one. The domain is greedy,
// so the last "." inside the run of domain characters that two letters follow ends it.
std::optional<std::size_t> addressEnd(std::string_view shape, std::size_t at) {
  std::size_t domainEnd = at + 1;
  while (domainEnd < shape.size() && isDomainPart(shape[domainEnd])) ++domainEnd;
  for (std::size_t dot = domainEnd; dot-- > at + 2;) {
    if (shape[dot] != '.' || dot + 2 >= domainEnd || !isLetter(shape[dot + 1]) || !isLetter(shape[dot + 2])) continue;
    std::size_t end = dot + 1;
    while (end < shape.size() && isLetter(shape[end])) ++end;
    return end;
  }
  return std::nullopt;
}

struct Span {
  std::size_t begin;
  std::size_t end;
};

// The e-mail addresses in `shape` (one byte per character), leftmost first and not overlapping.
// Written out rather than left to a regular-expression engine: a recursive matcher overflows the
// stack on the megabyte-long titles other programs may hand us. The local part cannot hold "@", so
// every start inside one run of local-part characters meets the same "@" and shares its fate.
std::vector<Span> addresses(std::string_view shape) {
  std::vector<Span> found;
  std::size_t index = 0;
  while (index < shape.size()) {
    if (!isLocalPart(shape[index])) {
      ++index;
      continue;
    }
    std::size_t at = index;
    while (at < shape.size() && isLocalPart(shape[at])) ++at;
    if (at < shape.size() && shape[at] == '@') {
      if (const auto end = addressEnd(shape, at)) {
        found.push_back({index, *end});
        index = *end;
        continue;
      }
    }
    index = at + 1;
  }
  return found;
}

bool isWhiteSpaceCharacter(std::string_view character) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(character.data());
  std::int32_t offset = 0;
  UChar32 first = 0;
  U8_NEXT(bytes, offset, static_cast<std::int32_t>(character.size()), first);
  return first >= 0 && UnicodeText::isWhiteSpace(static_cast<char32_t>(first));
}

struct Words {
  std::string text;
  // No fewer than the characters of `text`: appending a character or a blank never splits one.
  std::size_t mostCharacters = 0;
};

// Addresses replaced, white space split away and the words joined by single blanks.
Words wordsWithoutAddresses(std::string_view mapped) {
  const std::vector<std::string_view> characters = GraphemeText::characters(mapped);
  std::string shape(characters.size(), notAscii);
  for (std::size_t index = 0; index < characters.size(); ++index) {
    const std::string_view character = characters[index];
    if (character.size() == 1 && static_cast<unsigned char>(character[0]) < 0x80) shape[index] = character[0];
  }
  const std::vector<Span> found = addresses(shape);

  Words words;
  std::string& joined = words.text;
  joined.reserve(mapped.size());
  bool blankPending = false;
  const auto appendWord = [&](std::string_view piece, std::size_t characterCount) {
    if (blankPending && !joined.empty()) {
      joined += ' ';
      ++words.mostCharacters;
    }
    blankPending = false;
    joined.append(piece);
    words.mostCharacters += characterCount;
  };
  auto nextAddress = found.begin();
  for (std::size_t index = 0; index < characters.size();) {
    if (nextAddress != found.end() && nextAddress->begin == index) {
      appendWord(emailMark, emailMark.size());
      index = nextAddress->end;
      ++nextAddress;
      continue;
    }
    if (isWhiteSpaceCharacter(characters[index])) {
      blankPending = true;
    } else {
      appendWord(characters[index], 1);
    }
    ++index;
  }
  return words;
}

}  // namespace

std::string ProbeReport::sanitisedTitle(std::string_view text, std::int64_t maximumLength) {
  Words words = wordsWithoutAddresses(withBlanksForSeparators(text));
  if (words.text.empty()) return std::string(untitled);
  const auto limit = static_cast<std::size_t>(std::max(maximumLength, smallestLimit));
  if (words.mostCharacters <= limit || GraphemeText::count(words.text) <= limit) return std::move(words.text);
  const std::string kept = GraphemeText::prefixOfCharacters(words.text, limit - ellipsis.size());
  std::string cut(UnicodeText::trimmed(kept, UnicodeText::isSpaceOrTab));
  cut.append(ellipsis);
  return cut;
}

}  // namespace quorvel
