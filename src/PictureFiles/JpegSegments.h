#pragma once
// The marker segments a JPEG file carries before its picture data (JFIF, EXIF and the like), read from
// untrusted bytes: every length is checked against the file.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace quorvel::JpegSegments {

// The body of the first segment with `marker` whose body starts with `signature`, the signature left out.
std::optional<std::span<const std::uint8_t>> find(std::span<const std::uint8_t> bytes, std::uint8_t marker,
                                                  std::string_view signature);

}  // namespace quorvel::JpegSegments
