#pragma once
// One video picture as the analysis and the corner mark see it, whoever owns its memory (an X11 shared
// memory image, a decoded or pooled AVFrame): its format, its size, up to two planes and its colour
// tags. The view never owns the bytes; every reader checks the planes against their sizes first.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace quorvel {

// Formats carry their four-character codes as raw values, so that messages name them the way the
// recording settings do.
namespace PixelFormat {

constexpr std::uint32_t fourCharacterCode(const char (&code)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(code[3]));
}

// 8-bit blue, green, red, alpha in one plane.
inline constexpr std::uint32_t bgra = fourCharacterCode("BGRA");
// Bi-planar 4:2:0: a luma plane and one plane of interleaved Cb, Cr pairs (NV12).
inline constexpr std::uint32_t videoRange420 = fourCharacterCode("420v");
inline constexpr std::uint32_t fullRange420 = fourCharacterCode("420f");
// The same with 10 significant bits in the upper bits of little-endian 16-bit words (P010).
inline constexpr std::uint32_t videoRange420TenBit = fourCharacterCode("x420");
inline constexpr std::uint32_t fullRange420TenBit = fourCharacterCode("xf20");

// The four characters when all are printable ASCII, else the decimal value ("BGRA", "32").
std::string text(std::uint32_t format);

}  // namespace PixelFormat

struct PixelPlane {
  std::uint8_t* data = nullptr;
  // In samples: pixels of a BGRA or luma plane, Cb/Cr pairs of a chroma plane.
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t bytesPerRow = 0;
  // Bytes that may be touched from `data` on.
  std::int64_t size = 0;

  // Whether `height` rows of `width` samples of `bytesPerSample` bytes lie inside `size`.
  bool holds(std::int64_t bytesPerSample) const;
  // The same test for memory described by its parts.
  static bool rowsFit(std::int64_t width, std::int64_t height, std::int64_t bytesPerRow, std::int64_t size,
                      std::int64_t bytesPerSample);
};

// The colour fields of a frame in FFmpeg's numbering (AVColorSpace, AVColorPrimaries,
// AVColorTransferCharacteristic); an absent field is untagged.
struct ColourTags {
  std::optional<int> matrix;
  std::optional<int> primaries;
  std::optional<int> transfer;

  bool operator==(const ColourTags&) const = default;
};

struct PixelBufferView {
  std::uint32_t pixelFormat = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::array<PixelPlane, 2> planes{};
  int planeCount = 0;
  ColourTags colourTags;
};

}  // namespace quorvel
