/*
 * Packs a tile's pixels into counted five-byte runs inside Base64 and unpacks them again. Decoding
 * checks the text against the pixel count the caller expects, so a result always has exactly that
 * size.
 */
#include "VideoMark/ClipMarkTileCodec.h"

#include <algorithm>
#include <cstring>

#include "QuorvelCore/Text/Base64.h"

namespace quorvel::ClipMarkTileCodec {
namespace {

constexpr std::size_t tileRunBytes = 5;
constexpr std::size_t tileLongestRun = 255;

}  // namespace

std::optional<std::vector<std::uint8_t>> decode(std::string_view text, std::int64_t pixels) {
  const std::optional<std::vector<std::uint8_t>> runs = Base64::decode(text);
  // The sign of `pixels` is checked before the cast below, where a negative count would turn into
  // a huge reservation.
  if (!runs || runs->size() % tileRunBytes != 0 || pixels < 0) return std::nullopt;
  const auto expected = static_cast<std::size_t>(pixels) * 4;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(expected);
  for (std::size_t at = 0; at < runs->size(); at += tileRunBytes) {
    const std::size_t count = (*runs)[at];
    // Checked before copying, so a bad count cannot grow the result past the expected size.
    if (count == 0 || bytes.size() + 4 * count > expected) return std::nullopt;
    for (std::size_t repeat = 0; repeat < count; ++repeat) {
      bytes.insert(bytes.end(), runs->begin() + static_cast<std::ptrdiff_t>(at + 1),
                   runs->begin() + static_cast<std::ptrdiff_t>(at + tileRunBytes));
    }
  }
  if (bytes.size() != expected) return std::nullopt;
  return bytes;
}

std::string encode(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> runs;
  const std::size_t pixels = bytes.size() / 4;
  for (std::size_t pixel = 0; pixel < pixels;) {
    const std::uint8_t* first = &bytes[4 * pixel];
    std::size_t count = 1;
    // The count has to fit one byte, so 300 equal pixels become two runs, of 255 and 45.
    while (count < tileLongestRun && pixel + count < pixels &&
           std::memcmp(first, &bytes[4 * (pixel + count)], 4) == 0) {
      ++count;
    }
    runs.push_back(static_cast<std::uint8_t>(count));
    runs.insert(runs.end(), first, first + 4);
    pixel += count;
  }
  return Base64::encode(runs);
}

}  // namespace quorvel::ClipMarkTileCodec
