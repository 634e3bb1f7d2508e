#pragma once
// The lines read in one tile of a picture, before they are merged into the text of the whole picture.
#include <vector>

#include "Understanding/Text/RecognisedText.h"
#include "Understanding/Text/TextTile.h"

namespace quorvel {

struct TileReading {
  TextTile tile;
  // Boxes in fractions of the tile's `rect`, not of the picture.
  std::vector<RecognisedLine> lines;

  bool operator==(const TileReading&) const = default;
};

}  // namespace quorvel
