/*
 * Gives the scripted text for any picture; the picture is only recorded as a request, its content
 * is not examined.
 */
#include "Understanding/Doubles/FakeTextRecogniser.h"

namespace quorvel {

const RecognisedText& FakeTextRecogniser::sample() {
  // Word boxes fill the width of their line: "coffee" starts at 0.37 and is 0.23 wide, ending at
  // 0.6 like its line (0.1 + 0.5).
  static const RecognisedText text{{
      {"Bread and coffee",
       {0.1, 0.1, 0.5, 0.08},
       0.98,
       {{"Bread", {0.1, 0.1, 0.15, 0.08}}, {"and", {0.27, 0.1, 0.08, 0.08}}, {"coffee", {0.37, 0.1, 0.23, 0.08}}}},
      {"Total 12.40",
       {0.1, 0.3, 0.4, 0.08},
       0.95,
       {{"Total", {0.1, 0.3, 0.17, 0.08}}, {"12.40", {0.31, 0.3, 0.19, 0.08}}}},
  }};
  return text;
}

Task<Expected<RecognisedText, UnderstandingError>> FakeTextRecogniser::recogniseText(RecognitionImage image) {
  co_return script_.answer(std::move(image));
}

}  // namespace quorvel
