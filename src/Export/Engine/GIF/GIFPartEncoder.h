#pragma once
// Encodes pictures of one size as one GIF in memory. The first picture is written whole; each later one
// as the rectangle around the pixels that differ from what is on screen by then, with the pixels that
// do not differ transparent, so still parts of a screen cost next to nothing. Deterministic: the same
// pictures give the same bytes.
#include <cstdint>
#include <optional>
#include <span>

#include "Export/Engine/GIF/GIFFileLayout.h"
#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::GIFPartEncoder {

// None when the pictures differ in size or the encoder fails.
std::optional<GIFBytes> encode(std::span<const PixelImage> pictures, std::int64_t delayCentiseconds);

}  // namespace quorvel::GIFPartEncoder
