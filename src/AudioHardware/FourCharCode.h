#pragma once
// Four-character codes: 32-bit numbers whose bytes, most significant first, spell a short tag
// ('nsrt'). Selectors, scopes and statuses of the sound-server layer are written this way.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvel {

// The code of a four-letter literal, at compile time.
consteval std::uint32_t fourCC(const char (&text)[5]) {
  return (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3]));
}

// Each of the four bytes taken as one Unicode scalar, without any check.
std::string fourCharCodeString(std::uint32_t code);
// Present only for exactly four scalars, each at most U+00FF.
std::optional<std::uint32_t> fourCharCode(std::string_view text);

// Each byte between 0x20 and 0x7E.
bool isPrintableCode(std::uint32_t code);
// 'nsrt' when printable, else the code as a signed decimal.
std::string codeText(std::uint32_t code);

}  // namespace quorvel
