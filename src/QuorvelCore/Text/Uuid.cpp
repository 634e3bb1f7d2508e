/*
 * Makes random identifiers, reads and writes their text form, and hashes them. Reading and writing
 * share the text length and agree on where hyphens stand, so written text parses back to the same
 * bytes. Malformed text is returned as an error value, while a failing random source throws.
 */
#include "QuorvelCore/Text/Uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include "QuorvelCore/Text/AsciiCharacters.h"

namespace quorvel {
namespace {

constexpr std::size_t textLength = 36;

constexpr bool isHyphenPosition(std::size_t index) { return index == 8 || index == 13 || index == 18 || index == 23; }

}  // namespace

std::string UuidError::reason() const {
  return "“" + text + "” is not an identifier of the form XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX.";
}

Uuid Uuid::random() {
  Bytes bytes;
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // The call may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from what is already filled.
    const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // An identifier from a weaker source could collide; there is no sound value to give instead.
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
  // Sets the version and variant bits and leaves the other 122 random: 0xFF becomes 0x4F in byte 6
  // and 0xBF in byte 8.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return Uuid(bytes);
}

Expected<Uuid, UuidError> Uuid::parse(std::string_view text) {
  // The exact length is checked first, so the loop can index without bounds tests and meets
  // exactly 32 digits.
  if (text.size() != textLength) return unexpected(UuidError{std::string(text)});
  Bytes bytes{};
  std::size_t digit = 0;
  for (std::size_t i = 0; i < textLength; ++i) {
    if (isHyphenPosition(i)) {
      if (text[i] != '-') return unexpected(UuidError{std::string(text)});
      continue;
    }
    const std::optional<int> value = AsciiCharacters::hexDigitValue(text[i]);
    if (!value) return unexpected(UuidError{std::string(text)});
    // Even digits fill the high half and odd ones the low half: "A7" gives 0xA0, then 0xA7.
    bytes[digit / 2] = static_cast<std::uint8_t>(bytes[digit / 2] | (digit % 2 == 0 ? *value << 4 : *value));
    ++digit;
  }
  return Uuid(bytes);
}

std::string Uuid::text() const {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(textLength);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Before bytes 4, 6, 8 and 10 means text positions 8, 13, 18 and 23, where parse expects the
    // hyphens.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += digits[bytes_[i] >> 4];
    text += digits[bytes_[i] & 0x0F];
  }
  return text;
}

}  // namespace quorvel

std::size_t std::hash<quorvel::Uuid>::operator()(const quorvel::Uuid& uuid) const noexcept {
  const auto& bytes = uuid.bytes();
  // Hashes all sixteen bytes, the same ones equality compares, so equal identifiers hash alike.
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
