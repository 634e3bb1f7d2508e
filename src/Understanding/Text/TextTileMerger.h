#pragma once
// Merges the lines read in the tiles of one picture into the text of the whole picture: every word is
// put into picture coordinates; of a word read by two tiles in their overlap one copy is kept,
// preferring one not cut by a tile edge and lying in the tile responsible for it; the lines are put
// into reading order; and the two halves of a line that a seam split are joined again.
#include <cstdint>
#include <vector>

#include "Understanding/Text/RecognisedText.h"
#include "Understanding/Text/TileReading.h"

namespace quorvel::TextTileMerger {

// `readings` in the order of the plan's tiles; `width` and `height` of the whole picture in pixels.
// A picture without pixels gives no lines. Every box of the result lies inside the unit square.
RecognisedText merge(const std::vector<TileReading>& readings, std::int64_t width, std::int64_t height);

}  // namespace quorvel::TextTileMerger
