#pragma once
// 128-bit identifiers, written in upper case as "8-4-4-4-12" hexadecimal digits.
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "QuorvelCore/Expected.h"

namespace quorvel {

struct UuidError {
  std::string text;

  std::string reason() const;
  bool operator==(const UuidError&) const = default;
};

class Uuid {
 public:
  using Bytes = std::array<std::uint8_t, 16>;

  // The nil identifier: sixteen zero bytes.
  constexpr Uuid() = default;
  constexpr explicit Uuid(const Bytes& bytes) : bytes_(bytes) {}

  // A version-4 identifier from the kernel's random source.
  static Uuid random();
  // Exactly 36 characters: hexadecimal digits of either case, hyphens after the 8th, 12th, 16th
  // and 20th digit, nothing else (no braces, no blanks, no "urn:uuid:").
  static Expected<Uuid, UuidError> parse(std::string_view text);

  constexpr const Bytes& bytes() const { return bytes_; }
  // Upper-case canonical text, as parse reads it back.
  std::string text() const;

  // Ordered by the bytes, first byte first.
  auto operator<=>(const Uuid&) const = default;

 private:
  Bytes bytes_{};
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::Uuid> {
  std::size_t operator()(const quorvel::Uuid& uuid) const noexcept;
};
