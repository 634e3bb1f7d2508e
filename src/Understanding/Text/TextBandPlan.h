#pragma once
// Cuts a picture into horizontal bands that several text engines can read side by side: a cut only
// runs through rows that no line of text covers, so that every line lies whole in one band, and the
// bands share the lines' area about evenly.
#include <cstdint>
#include <vector>

#include "Understanding/Pictures/PixelRect.h"

namespace quorvel::TextBandPlan {

// Bands of the full `width`, from the top down, together covering every row of the picture; at most
// `count` of them, fewer when the lines leave fewer gaps between them. A cut falls in the middle of
// its gap. One band for a picture without lines; none for a picture without pixels. `lines` are the
// boxes the layout found, in any order.
std::vector<PixelRect> bands(const std::vector<PixelRect>& lines, std::int64_t width, std::int64_t height,
                             std::int64_t count);

}  // namespace quorvel::TextBandPlan
