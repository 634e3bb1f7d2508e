/*
 * Converts bytes to Base64 text and back, three bytes to four digits at a time through a 24-bit
 * group. Both directions use the same alphabet, decoding through a reverse table built from it at
 * compile time. Empty input gives empty output either way.
 */
#include "QuorvelCore/Text/Base64.h"

#include <array>

namespace quorvel::Base64 {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet map to -1. "=" is among them, so padding in a wrong place is
// refused as a bad digit.
constexpr std::array<int, 256> digitValues = [] {
  std::array<int, 256> values{};
  values.fill(-1);
  for (std::size_t index = 0; index < alphabet.size(); ++index) {
    values[static_cast<unsigned char>(alphabet[index])] = static_cast<int>(index);
  }
  return values;
}();

}  // namespace

std::string encode(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t index = 0; index < bytes.size(); index += 3) {
    const std::size_t left = bytes.size() - index;
    // Missing bytes of the last group stay zero: the single byte 0x4D gives 0x4D0000, digits 19
    // and 16, hence "TQ==".
    std::uint32_t group = std::uint32_t{bytes[index]} << 16;
    if (left > 1) group |= std::uint32_t{bytes[index + 1]} << 8;
    if (left > 2) group |= bytes[index + 2];
    text += alphabet[(group >> 18) & 63];
    text += alphabet[(group >> 12) & 63];
    text += left > 1 ? alphabet[(group >> 6) & 63] : '=';
    text += left > 2 ? alphabet[group & 63] : '=';
  }
  return text;
}

std::optional<std::vector<std::uint8_t>> decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t index = 0; index < text.size(); index += 4) {
    const bool last = index + 4 == text.size();
    std::size_t padding = 0;
    if (last) {
      // Only the last group may be padded, by one or two signs.
      padding = text[index + 3] == '=' ? (text[index + 2] == '=' ? 2 : 1) : 0;
    }
    std::uint32_t group = 0;
    for (std::size_t digit = 0; digit < 4; ++digit) {
      int value = 0;
      // Padded places add six zero bits, so "TQ==" gives 0x4D0000 and one byte, while "TR=="
      // leaves 0x1000 under the padding and is refused.
      if (digit < 4 - padding) {
        // The cast keeps bytes above 0x7F from becoming negative indexes where char is signed.
        value = digitValues[static_cast<unsigned char>(text[index + digit])];
        if (value < 0) return std::nullopt;
      }
      group = (group << 6) | static_cast<std::uint32_t>(value);
    }
    // The bits under the padding must be zero, so that each text names one byte sequence.
    if ((padding == 1 && (group & 0xFF) != 0) || (padding == 2 && (group & 0xFFFF) != 0)) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (padding < 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (padding < 1) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

}  // namespace quorvel::Base64
