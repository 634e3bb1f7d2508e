#pragma once
// Reads the text of a picture through a tile reader: loads the picture, cuts a large one into
// overlapping tiles, reads all tiles at the same time in child tasks, and merges their lines into the
// text of the whole picture, in reading order, with top-left boxes in fractions of the picture.
//
// A picture that fits TileLayout::largestWholeSide is read as it is, without a copy. When tiles fail,
// the error of the lowest tile index is given once every tile has finished, and no partial text.
// Cancellation is checked once before the tiles are read and reaches every tile's reading.
#include <cstdint>
#include <memory>

#include "Understanding/Text/TextRecognising.h"
#include "Understanding/Text/TileLayout.h"
#include "UnderstandingLive/TextReadingReport.h"
#include "UnderstandingLive/TextTileReading.h"

namespace quorvel {

class TiledTextRecogniser final : public TextRecognising {
 public:
  // `large` is the layout for pictures too large to read whole; `overlap` the pixels by which tiles
  // reach into their neighbours.
  TiledTextRecogniser(std::shared_ptr<TextTileReading> reader, TileLayout large, std::int64_t overlap);

  Task<Expected<TextReadingReport, UnderstandingError>> read(RecognitionImage image);

  Task<Expected<RecognisedText, UnderstandingError>> recogniseText(RecognitionImage image) override;

 private:
  std::shared_ptr<TextTileReading> reader_;
  TileLayout large_;
  std::int64_t overlap_;
};

}  // namespace quorvel
