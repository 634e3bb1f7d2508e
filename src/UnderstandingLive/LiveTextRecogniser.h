#pragma once
// The text recogniser the application uses: tiled reading on Tesseract with the standard overlap, and
// one log line per reading, in the module's log category.
#include <string>
#include <vector>

#include "Understanding/Text/TextRecognising.h"
#include "Understanding/Text/TileLayout.h"
#include "UnderstandingLive/TiledTextRecogniser.h"

namespace quorvel {

class LiveTextRecogniser final : public TextRecognising {
 public:
  // BCP 47 language tags ("en-US"); `large` is the layout for pictures too large to read whole.
  LiveTextRecogniser(std::vector<std::string> languages, TileLayout large);

  // Logs how many lines were read in how many tiles of how many pixels and how long it took, or how
  // the reading ended.
  Task<Expected<TextReadingReport, UnderstandingError>> read(RecognitionImage image);

  Task<Expected<RecognisedText, UnderstandingError>> recogniseText(RecognitionImage image) override;

 private:
  TiledTextRecogniser tiled_;
};

}  // namespace quorvel
