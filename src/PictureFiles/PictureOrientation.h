#pragma once
// How a picture file says its stored pixels must be turned to stand upright. Only JPEG files state it
// apart from their pixels (in their EXIF block); HEIC pictures come out of their decoder turned already.
#include <cstdint>
#include <span>

#include "Understanding/Pictures/PixelImage.h"

namespace quorvel::PictureOrientation {

// The EXIF orientation, 1 to 8: 1 upright, 6 turned a quarter clockwise to stand upright, 8 a quarter
// counter-clockwise, 3 a half turn, and 2, 4, 5, 7 those mirrored. 1 when the file states none or a
// value outside that range.
int exifOrientation(std::span<const std::uint8_t> bytes);

// The pixels turned and mirrored as `orientation` says, in memory of their own (a copy for 1).
PixelImage upright(const PixelImage& stored, int orientation);

}  // namespace quorvel::PictureOrientation
