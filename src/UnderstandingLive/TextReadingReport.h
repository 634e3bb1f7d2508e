#pragma once
// What one reading of a picture gave, with the numbers its log line tells.
#include <cstddef>
#include <cstdint>

#include "Understanding/Text/RecognisedText.h"

namespace quorvel {

struct TextReadingReport {
  // The merged text of the whole picture.
  RecognisedText text;
  std::int64_t pixelWidth = 0;
  std::int64_t pixelHeight = 0;
  // Tiles planned and read.
  std::int64_t tiles = 0;

  // The words of all lines together.
  std::size_t readCount() const {
    std::size_t words = 0;
    for (const RecognisedLine& line : text.lines) words += line.words.size();
    return words;
  }

  bool operator==(const TextReadingReport&) const = default;
};

}  // namespace quorvel
