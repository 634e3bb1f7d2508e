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
// Far above what a compressed picture of the largest size takes.
inline constexpr std::size_t largestFileBytes = std::size_t{512} << 20;

constexpr bool allows(std::int64_t width, std::int64_t height) {
  return width >= 1 && height >= 1 && width <= largestSide && height <= largestSide &&
         width * height <= largestPixelCount;
}

}  // namespace quorvel::PictureLimits
