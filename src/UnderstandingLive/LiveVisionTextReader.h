#pragma once
// The tile reader on Tesseract. The engine's layout analysis finds the tile's lines once, taking the
// tile for scattered text or, when it finds no line so, for a page it lays out by itself; the tile is
// then cut between lines into bands, read the same way, at most one per core besides the engines
// reading already, and the bands are read side by side on the utility pool (so never more at once
// than it has threads), each by an engine of its own (an engine is not thread-safe). Their lines come
// back band by band from the top, with boxes in fractions of the tile; cancelling the reading cancels
// every band. A tile of one band, which a page laid out by the engine itself always is, is read by
// the engine that laid it out, without laying it out again.
// Engines are kept for the next reading, since loading the language data takes longer than reading
// a band. The tile is fed as 8-bit brightness; lines and words come with their boxes and the
// engine's confidence.
//
// Tesseract's OpenMP threads are read from OMP_THREAD_LIMIT when the process starts, not later: the
// process that reads many tiles at once should be started with OMP_THREAD_LIMIT=1.
#include <memory>
#include <string>
#include <vector>

#include "UnderstandingLive/TextTileReading.h"

namespace quorvel {

class TesseractEngines;

class LiveVisionTextReader final : public TextTileReading {
 public:
  // The engine's code when its language data cannot be loaded.
  static constexpr std::int64_t languageDataMissingCode = 1;
  // The engine's code when it cannot read a tile.
  static constexpr std::int64_t recognitionFailedCode = 2;

  // BCP 47 language tags ("en-US"), in the order of preference.
  explicit LiveVisionTextReader(std::vector<std::string> languages);

  const std::vector<std::string>& languages() const { return languages_; }

  Task<Expected<std::vector<RawTextLine>, UnderstandingError>> readLines(PixelImage tile) override;

 private:
  std::vector<std::string> languages_;
  std::shared_ptr<TesseractEngines> engines_;
};

}  // namespace quorvel
