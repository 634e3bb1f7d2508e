/*
 * Walks a JPEG's segments from the front, hopping by their declared lengths, until one matches or
 * the picture data begins.
 */
#include "PictureFiles/JpegSegments.h"

#include <algorithm>

namespace quorvel::JpegSegments {

std::optional<std::span<const std::uint8_t>> find(std::span<const std::uint8_t> bytes, std::uint8_t marker,
                                                  std::string_view signature) {
  constexpr std::uint8_t startOfScan = 0xDA;
  // Skips the two-byte start-of-image marker without checking it.
  std::size_t at = 2;
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const std::uint8_t found = bytes[at + 1];
    const std::size_t length = static_cast<std::size_t>((bytes[at + 2] << 8) | bytes[at + 3]);
    // The length counts its own two bytes, so less than 2 is malformed.
    if (found == startOfScan || length < 2 || at + 2 + length > bytes.size()) return std::nullopt;
    const std::span<const std::uint8_t> body = bytes.subspan(at + 4, length - 2);
    if (found == marker && body.size() >= signature.size() &&
        std::equal(signature.begin(), signature.end(), body.begin(),
                   [](char expected, std::uint8_t byte) { return static_cast<std::uint8_t>(expected) == byte; })) {
      return body.subspan(signature.size());
    }
    // With length 16 at offset 2, the body is 14 bytes and the next marker is at 20.
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace quorvel::JpegSegments
