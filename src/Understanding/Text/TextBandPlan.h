#pragma once
// Cuts a picture into horizontal bands that several text engines can read side by side: bands part
// only in rows between lines of text, so that every line lies whole in one band, and they share the
// lines' area about evenly.
#include <cstdint>
#include <vector>

#include "Understanding/Pictures/PixelRect.h"

namespace quorvel::TextBandPlan {

// The least area of lines, in square pixels, that a band is given: a band reads best with a few
// lines around each (the engine measures word spacing over the lines it sees), and little text is
// read sooner in one piece than handed out. About ten lines across half a full-HD screen.
inline constexpr double smallestBandArea = 100'000;

// Bands of the full `width`, from the top down, together covering every row of the picture; at most
// `count` of them, fewer when the lines leave fewer gaps between them or cover less than
// smallestBandArea per band. Two neighbours share the gap
// where they part: each reaches the ink of the other's first line, so that an engine sees a line with
// everything around it, as it would in the whole picture (a line cut off in the middle of the gap
// can read differently). One band for a picture without lines; none for a picture without pixels.
// `lines` are the boxes the layout found, in any order.
std::vector<PixelRect> bands(const std::vector<PixelRect>& lines, std::int64_t width, std::int64_t height,
                             std::int64_t count);

}  // namespace quorvel::TextBandPlan
