#pragma once
// The scalar-level views of UTF-8 text that file-name rules, key names, search and recognised text
// work on: scalars with their Unicode properties, normal form C and case mapping.
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::UnicodeText {

// What a malformed UTF-8 sequence reads as: a value outside the Unicode range, so no scalar rule
// mistakes it for a character it is not.
inline constexpr char32_t malformed = 0x110000;

struct Scalar {
  char32_t value;
  std::string_view bytes;
};

// The scalars in order; each malformed sequence is one `malformed` entry over its bytes.
std::vector<Scalar> scalars(std::string_view utf8);

// The text with each malformed sequence replaced by U+FFFD, for names read from outside.
std::string repairedUtf8(std::string_view utf8);

// The White_Space property: spaces, tab, line breaks, U+0085 and the other Unicode blanks.
bool isWhiteSpace(char32_t scalar);
// Space separators (general category Zs) and the tab, but no line break.
bool isSpaceOrTab(char32_t scalar);
// Alphabetic, or of any numeric type (digits, fractions, Roman numerals and the like).
bool isLetterOrNumber(char32_t scalar);
// General category Cn, the noncharacters included.
bool isUnassigned(char32_t scalar);

// Unicode Normalization Form C; a malformed sequence becomes U+FFFD.
std::string normalizedC(std::string_view utf8);
// The full upper-case mapping of the root locale; a malformed sequence becomes U+FFFD.
std::string upperCased(std::string_view utf8);
// The full lower-case mapping of the root locale; a malformed sequence becomes U+FFFD.
std::string lowerCased(std::string_view utf8);

// Without the leading and trailing scalars for which `drop` holds.
std::string_view trimmed(std::string_view utf8, bool (*drop)(char32_t));

}  // namespace quorvel::UnicodeText
