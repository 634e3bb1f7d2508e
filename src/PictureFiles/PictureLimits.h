#pragma once
// The largest pictures decoded for reading their text. Picture files come from library folders, so a
// file that claims a size beyond these is refused before anything is allocated for it.
#include <cstddef>
#include <cstdint>

namespace quorvel::PictureLimits {

// Wider than a screenshot of several large displays side by side.
inline constexpr std::int64_t largestSide = 32768;
// 400 MB of BGRA pixels.
inline constexpr std::int64_t largestPixelCount = 100'000'000;
// What decoding one picture may hold at once: its BGRA pixels and whatever the decoder keeps of the
// whole picture besides them.
inline constexpr std::int64_t largestDecodingBytes = 4 * largestPixelCount;
// Far above what a compressed picture of the largest size takes.
inline constexpr std::size_t largestFileBytes = std::size_t{512} << 20;

// `decoderBytes`: what the decoder keeps of the whole picture besides the pixels.
constexpr bool allows(std::int64_t width, std::int64_t height, std::int64_t decoderBytes = 0) {
  return width >= 1 && height >= 1 && width <= largestSide && height <= largestSide &&
         width * height <= largestPixelCount && decoderBytes >= 0 &&
         decoderBytes <= largestDecodingBytes - 4 * width * height;
}

}  // namespace quorvel::PictureLimits
