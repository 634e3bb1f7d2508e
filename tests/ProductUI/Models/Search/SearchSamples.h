#pragma once
// Searchable texts for the search models' tests.
#include <string>
#include <vector>

#include "ProductUI/Models/Detail/LibraryItemTexts.h"

namespace quorvel::samples {

// A screenshot text of one line holding the words.
inline LibraryItemTexts shotTexts(const std::vector<std::string>& words) {
  RecognisedLine line;
  for (const auto& word : words) {
    line.text += (line.text.empty() ? "" : " ") + word;
    line.words.push_back({word, {0.25, 0.5, 0.125, 0.0625}});
  }
  return {RecognisedText{{line}}, std::nullopt, std::nullopt, std::nullopt};
}

}  // namespace quorvel::samples
