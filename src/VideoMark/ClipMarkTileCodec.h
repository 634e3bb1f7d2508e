#pragma once
// The text form of a mark tile: runs of equal 32-bit pixels (a count of 1...255, then the pixel's four
// bytes in tile order), the whole written as standard padded Base64.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::ClipMarkTileCodec {

// Absent for invalid Base64, a length that is not whole runs, a zero run or a total other than
// 4 x `pixels` bytes.
std::optional<std::vector<std::uint8_t>> decode(std::string_view text, std::int64_t pixels);
// `bytes` holds whole pixels.
std::string encode(std::span<const std::uint8_t> bytes);

}  // namespace quorvel::ClipMarkTileCodec
