#pragma once
// One line of a transcript as the recording detail shows it: a run of consecutive words.
#include <cstddef>
#include <cstdint>

namespace quorvel {

struct TranscriptLine {
  // The line's position in its list, from 0.
  std::int64_t id = 0;
  // The indexes of the line's words: `firstWord` up to, not including, `endWord`.
  std::size_t firstWord = 0;
  std::size_t endWord = 0;
  // The first word's start and the last word's end, in seconds.
  double start = 0;
  double end = 0;

  bool contains(std::size_t word) const { return word >= firstWord && word < endWord; }

  bool operator==(const TranscriptLine&) const = default;
};

}  // namespace quorvel
