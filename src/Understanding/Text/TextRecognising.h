#pragma once
// Reads the text shown in a picture. The queue hands it screenshot files; the screen-text and series
// text readers hand it sampled movie frames and series pictures.
#include "QuorvelCore/Concurrency/Task.h"
#include "QuorvelCore/Expected.h"
#include "Understanding/Text/RecognisedText.h"
#include "Understanding/Text/RecognitionImage.h"
#include "Understanding/UnderstandingError.h"

namespace quorvel {

class TextRecognising {
 public:
  virtual ~TextRecognising() = default;

  // `unreadable` when the picture cannot be opened or decoded, `cancelled` when the calling task was
  // cancelled, `failed` for anything else.
  virtual Task<Expected<RecognisedText, UnderstandingError>> recogniseText(RecognitionImage image) = 0;
};

}  // namespace quorvel
