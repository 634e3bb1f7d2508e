#pragma once
// One line as a tile reader reads it, before its boxes are turned into the picture's top-left form.
#include <string>
#include <vector>

#include "Understanding/Text/RecognisedText.h"
#include "UnderstandingLive/LowerLeftBox.h"

namespace quorvel {

struct RawTextWord {
  std::string text;
  LowerLeftBox box;

  bool operator==(const RawTextWord&) const = default;
};

struct RawTextLine {
  std::string text;
  // As the reader gives it; not necessarily between 0 and 1.
  double confidence = 0;
  LowerLeftBox box;
  std::vector<RawTextWord> words;

  // Boxes turned to the top-left form, the confidence clamped to [0, 1].
  RecognisedLine recognisedLine() const;

  bool operator==(const RawTextLine&) const = default;
};

}  // namespace quorvel
