#pragma once
// Decoders of the picture formats the library holds, each from the whole file in memory to opaque
// BGRA pixels. Nothing for bytes that do not decode, or for a picture beyond PictureLimits.
#include <cstdint>
#include <optional>
#include <span>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::PictureDecoders {

enum class Format { png, jpeg, heic };

// Told by the file's first bytes, never by its name.
std::optional<Format> formatOf(std::span<const std::uint8_t> bytes);

std::optional<PixelImage> decodePng(std::span<const std::uint8_t> bytes);
// Reduced while decoding, by eighths, as far as the longer side stays at least `longerSideAtLeast`;
// whole when that is 0 or more than the picture has.
std::optional<PixelImage> decodeJpeg(std::span<const std::uint8_t> bytes, std::int64_t longerSideAtLeast = 0);
// The primary picture of the file, decoded in a child process bounded by the system (see
// BoundedHeicDecoder.h): the call waits for it, and gives nothing when the task that makes it is
// cancelled.
std::optional<PixelImage> decodeHeic(std::span<const std::uint8_t> bytes);

// Any of the formats above, told by its first bytes; `longerSideAtLeast` as for a JPEG, the others
// always whole.
std::optional<PixelImage> decode(std::span<const std::uint8_t> bytes, std::int64_t longerSideAtLeast = 0);

// A picture whose fourth byte is straight alpha where `hasAlpha` says so, and opaque otherwise.
struct TransparentPixels {
  PixelImage pixels;
  bool hasAlpha = false;
};
// The picture with its transparency, for converting it to another format or showing it as it is.
std::optional<TransparentPixels> decodePngKeepingAlpha(std::span<const std::uint8_t> bytes);
// The primary picture of the file with its transparency, decoded as decodeHeic decodes it.
std::optional<TransparentPixels> decodeHeicKeepingAlpha(std::span<const std::uint8_t> bytes);

}  // namespace quorvel::PictureDecoders
