#pragma once
// How a camera or a phone turned the picture it stored in a JPEG file: the EXIF orientation, 1 to 8,
// read from the file's first APP1 segment. Every offset is checked against the bytes; a file without a
// readable orientation is upright (1).
#include <cstdint>
#include <span>

namespace quorvel::ExifOrientation {

// 1 upright, 2 mirrored left to right, 3 turned half round, 4 mirrored top to bottom, 5 mirrored along
// the falling diagonal, 6 to be turned a quarter clockwise, 7 mirrored along the rising diagonal, 8 to
// be turned a quarter anticlockwise.
int ofJpeg(std::span<const std::uint8_t> bytes);

}  // namespace quorvel::ExifOrientation
