/*
 * Converts one line of a tile reader, with its words, to the top-left form.
 */
#include "UnderstandingLive/RawTextLine.h"

#include <algorithm>

namespace quorvel {

RecognisedLine RawTextLine::recognisedLine() const {
  // A confidence of 1.3 becomes 1; NaN becomes 0, since its comparison is false.
  RecognisedLine line{text, box.topLeft(), confidence > 0 ? std::min(confidence, 1.0) : 0.0, {}};
  line.words.reserve(words.size());
  for (const RawTextWord& word : words) line.words.push_back({word.text, word.box.topLeft()});
  return line;
}

}  // namespace quorvel
