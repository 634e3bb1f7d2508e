#pragma once
// The mosaic a pixelate annotation puts over an area: each block of the area becomes the mean of its
// own pixels, so that no detail finer than a block survives, in the flattened picture or on screen.
#include <cstdint>

#include "Markup/Geometry/MarkupPixelRect.h"

class QImage;

namespace quorvel::MarkupPixelation {

// Blocks of `block` pixels (clamped to 2 ... 4096) from the area's top-left corner; those at the right
// and bottom edges are narrower or shorter. Each of the four premultiplied bytes of a block is the
// rounded mean of its pixels (halves up). A null image unless the area lies inside the picture with
// a positive size.
QImage pixelated(const QImage& picture, const MarkupPixelRect& area, std::int64_t block);

}  // namespace quorvel::MarkupPixelation
