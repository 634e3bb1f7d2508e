#pragma once
// One tile of a picture cut up for reading its text: the grid cell it is responsible for, and the
// larger part of the picture that is actually read, which reaches into the neighbouring cells so that
// a word on a seam is read whole by at least one tile.
#include <cstddef>
#include <functional>

#include "Understanding/Pictures/PixelRect.h"

namespace quorvel {

struct TextTile {
  // The cell grown by the overlap on every side that borders another tile, kept inside the picture.
  PixelRect rect;
  // The cells of one plan cover the picture exactly, without gaps or overlaps.
  PixelRect cell;

  bool operator==(const TextTile&) const = default;
};

}  // namespace quorvel

template <>
struct std::hash<quorvel::TextTile> {
  std::size_t operator()(const quorvel::TextTile& tile) const noexcept;
};
