/*
 * Converts between path bytes and JSON text in both directions. Writing splits the path into
 * scalars, copies the well-formed ones and escapes the rest byte by byte, so the bytes 61 FF
 * become "a", U+0000, "ff". Reading copies everything up to a mark and turns the two digits after
 * it back into one byte.
 */
#include "LibraryIndex/Sidecars/SidecarPathText.h"

#include <charconv>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::SidecarPathText {
namespace {

constexpr char byteMark = '\0';
constexpr std::size_t byteDigits = 2;

}  // namespace

std::string text(std::string_view path) {
  std::string written;
  written.reserve(path.size());
  for (const UnicodeText::Scalar& scalar : UnicodeText::scalars(path)) {
    if (scalar.value != UnicodeText::malformed) {
      written += scalar.bytes;
      continue;
    }
    for (const char byte : scalar.bytes) {
      constexpr std::string_view hexDigits = "0123456789abcdef";
      // Made unsigned first, since a negative char would give an index outside the digit table.
      const auto value = static_cast<unsigned char>(byte);
      written += byteMark;
      written += hexDigits[value >> 4];
      written += hexDigits[value & 0xF];
    }
  }
  return written;
}

std::optional<std::string> path(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != byteMark) {
      bytes += text[i];
      continue;
    }
    // At the end of the text this view is shorter than two characters, which the size test below
    // refuses.
    const std::string_view digits = text.substr(i + 1, byteDigits);
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (digits.size() != byteDigits || error != std::errc() || end != digits.data() + digits.size()) {
      return std::nullopt;
    }
    bytes += static_cast<char>(value);
    i += byteDigits;
  }
  return bytes;
}

}  // namespace quorvel::SidecarPathText
