/*
 * Turns the raw bytes of window properties into strings. For a list, listItem() picks one entry,
 * which utf8() or latin1() then decodes. Its result is a view into the caller's bytes, which must
 * outlive it.
 */
#include "ProductServices/X11/PropertyText.h"

#include <algorithm>

#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::PropertyText {
namespace {

std::span<const std::uint8_t> untilNul(std::span<const std::uint8_t> bytes) {
  // Without a NUL the search ends at the end of the bytes, and all of them are kept.
  return bytes.first(static_cast<std::size_t>(std::ranges::find(bytes, 0) - bytes.begin()));
}

}  // namespace

std::string utf8(std::span<const std::uint8_t> bytes) {
  const auto text = untilNul(bytes);
  const std::string_view raw(reinterpret_cast<const char*>(text.data()), text.size());
  std::string out;
  out.reserve(raw.size());
  for (const auto& scalar : UnicodeText::scalars(raw)) {
    out += scalar.value == UnicodeText::malformed ? std::string_view("\xEF\xBF\xBD") : scalar.bytes;
  }
  return out;
}

std::string latin1(std::span<const std::uint8_t> bytes) {
  std::string out;
  for (const std::uint8_t byte : untilNul(bytes)) {
    if (byte < 0x80) {
      out += static_cast<char>(byte);
    } else {
      // Values from 0x80 up take two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::span<const std::uint8_t> listItem(std::span<const std::uint8_t> bytes, std::size_t index) {
  for (std::size_t skipped = 0; skipped < index; ++skipped) {
    const auto nul = std::ranges::find(bytes, 0);
    // An index past the last item gives an empty span, the same as an item that is itself empty.
    if (nul == bytes.end()) return {};
    bytes = bytes.subspan(static_cast<std::size_t>(nul - bytes.begin()) + 1);
  }
  return untilNul(bytes);
}

std::optional<std::string> nonEmpty(std::string text) {
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace quorvel::PropertyText
