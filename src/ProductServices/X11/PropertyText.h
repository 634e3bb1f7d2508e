#pragma once
// Texts that other clients put in window properties, read as they are: cut at the first NUL, which
// ends a text and separates list items (WM_CLASS), and turned into valid UTF-8.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quorvel::PropertyText {

// UTF8_STRING: every malformed sequence becomes U+FFFD.
std::string utf8(std::span<const std::uint8_t> bytes);
// STRING: ISO Latin-1, each byte one character.
std::string latin1(std::span<const std::uint8_t> bytes);
// The item at `index` of a list of NUL-terminated texts (WM_CLASS: 0 is the instance, 1 the class).
std::span<const std::uint8_t> listItem(std::span<const std::uint8_t> bytes, std::size_t index);
// Nothing for an empty text.
std::optional<std::string> nonEmpty(std::string text);

}  // namespace quorvel::PropertyText
