#pragma once
// Reads the lines of text in one tile of a picture: the seam behind which a text recognition engine
// stands.
#include <vector>

#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Pictures/PixelImage.h"
#include "Understanding/UnderstandingError.h"
#include "UnderstandingLive/RawTextLine.h"

namespace quorvel {

class TextTileReading {
 public:
  virtual ~TextTileReading() = default;

  // The lines in the engine's order, boxes in fractions of `tile`. `cancelled` when the calling task
  // was cancelled, `failed` with the engine's code otherwise.
  virtual Task<Expected<std::vector<RawTextLine>, UnderstandingError>> readLines(PixelImage tile) = 0;
};

}  // namespace quorvel
