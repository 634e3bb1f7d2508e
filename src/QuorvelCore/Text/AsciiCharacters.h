#pragma once
// ASCII character classes for texts read byte by byte, whatever the locale.
#include <optional>

namespace quorvel::AsciiCharacters {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit in either case; nothing for any other character.
constexpr std::optional<int> hexDigitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;
}

}  // namespace quorvel::AsciiCharacters
