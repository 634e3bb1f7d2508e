/*
 * Converts between a 32-bit code and its four characters, taking the top byte first in both
 * directions. Text is handled as UTF-8, so codes with bytes above 0x7F also survive the round
 * trip.
 */
#include "AudioHardware/FourCharCode.h"

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel {

std::string fourCharCodeString(std::uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto scalar = static_cast<unsigned char>(code >> shift);
    if (scalar < 0x80) {
      text += static_cast<char>(scalar);
    } else {
      // Scalars from 0x80 to 0xFF take two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
      text += static_cast<char>(0xC0 | (scalar >> 6));
      text += static_cast<char>(0x80 | (scalar & 0x3F));
    }
  }
  return text;
}

std::optional<std::uint32_t> fourCharCode(std::string_view text) {
  const auto scalars = UnicodeText::scalars(text);
  if (scalars.size() != 4) return std::nullopt;
  std::uint32_t code = 0;
  for (const UnicodeText::Scalar& scalar : scalars) {
    if (scalar.value > 0xFF) return std::nullopt;
    // The first character ends up in the top byte, so "nsrt" gives 0x6E737274.
    code = (code << 8) | scalar.value;
  }
  return code;
}

bool isPrintableCode(std::uint32_t code) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto byte = static_cast<unsigned char>(code >> shift);
    if (byte < 0x20 || byte > 0x7E) return false;
  }
  return true;
}

std::string codeText(std::uint32_t code) {
  if (isPrintableCode(code)) return "'" + fourCharCodeString(code) + "'";
  return std::to_string(static_cast<std::int32_t>(code));
}

}  // namespace quorvel
