/*
 * Walks a JPEG's marker segments to its Exif block, then searches the first directory of the TIFF
 * data inside for the orientation entry. Offsets there count from the TIFF header, so the span
 * handed on starts just past the six Exif bytes. A failed check gives upright, so callers cannot
 * tell a damaged file from an unturned one.
 */
#include "PictureFiles/ExifOrientation.h"

#include <cstddef>
#include <cstring>
#include <optional>

namespace quorvel::ExifOrientation {
namespace {

constexpr int upright = 1;
constexpr std::uint16_t orientationTag = 0x0112;
constexpr std::uint16_t shortType = 3;
constexpr std::size_t ifdEntryBytes = 12;

// Reads the TIFF block's numbers in the byte order its header names.
class TiffBytes {
 public:
  TiffBytes(std::span<const std::uint8_t> bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian) {}

  std::optional<std::uint32_t> number(std::size_t offset, std::size_t width) const {
    // Subtracting only after the first test keeps the comparison from wrapping, however large the
    // offset.
    if (offset > bytes_.size() || width > bytes_.size() - offset) return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t index = 0; index < width; ++index) {
      // Takes the most significant byte first in either order: little-endian 12 01 gives 0x0112.
      const std::uint32_t byte = bytes_[offset + (bigEndian_ ? index : width - 1 - index)];
      value = (value << 8) | byte;
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  bool bigEndian_;
};

int orientationInTiff(std::span<const std::uint8_t> tiff) {
  if (tiff.size() < 8) return upright;
  bool bigEndian = false;
  if (tiff[0] == 'M' && tiff[1] == 'M') {
    bigEndian = true;
  } else if (tiff[0] != 'I' || tiff[1] != 'I') {
    return upright;
  }
  const TiffBytes numbers(tiff, bigEndian);
  if (numbers.number(2, 2) != 42u) return upright;
  const std::optional<std::uint32_t> ifd = numbers.number(4, 4);
  if (!ifd) return upright;
  const std::optional<std::uint32_t> count = numbers.number(*ifd, 2);
  if (!count) return upright;
  for (std::uint32_t entry = 0; entry < *count; ++entry) {
    // The 2 skips the entry count: with the directory at 8, the second entry starts at 8 + 2 + 12
    // = 22.
    const std::size_t at = std::size_t{*ifd} + 2 + entry * ifdEntryBytes;
    const std::optional<std::uint32_t> tag = numbers.number(at, 2);
    if (!tag) return upright;
    if (*tag != orientationTag) continue;
    if (numbers.number(at + 2, 2) != shortType) return upright;
    // A single short lies in the first two bytes of the four-byte value field, in either byte
    // order.
    const std::optional<std::uint32_t> value = numbers.number(at + 8, 2);
    return value && *value >= 1 && *value <= 8 ? static_cast<int>(*value) : upright;
  }
  return upright;
}

}  // namespace

int ofJpeg(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8) return upright;
  std::size_t at = 2;
  // Segments up to the first scan; the orientation sits in the first APP1 that starts with "Exif".
  while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
    const std::uint8_t marker = bytes[at + 1];
    if (marker == 0xD9 || marker == 0xDA) return upright;
    // The length counts its own two bytes but not the marker: at 2 with length 16, the body is 14
    // bytes from 6 and the next marker is at 20.
    const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length < 2 || length > bytes.size() - at - 2) return upright;
    const std::span<const std::uint8_t> body = bytes.subspan(at + 4, length - 2);
    if (marker == 0xE1 && body.size() >= 6 && std::memcmp(body.data(), "Exif\0\0", 6) == 0) {
      return orientationInTiff(body.subspan(6));
    }
    at += 2 + length;
  }
  return upright;
}

}  // namespace quorvel::ExifOrientation
