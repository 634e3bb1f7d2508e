#pragma once
// Turning the timed pieces of text that a speech recogniser delivers into transcript words.
#include <optional>
#include <string>
#include <vector>

#include "Understanding/Speech/Transcript.h"

namespace quorvel {

// A piece of recognised text (several words, white space and punctuation allowed) with its time
// relative to the recognised audio, when the recogniser gave one.
struct TimedTextRun {
  std::string text;
  std::optional<double> start;
  std::optional<double> duration;

  bool operator==(const TimedTextRun&) const = default;
};

namespace TranscriptAssembler {

// The runs' words in order, each run's time shared out among its words by their length in
// characters, and `offset` added to every run's start. Starts never decrease and never fall below 0
// (or below a positive offset); punctuation that arrives on its own joins the word before it; a run
// without a usable start puts its words, of no duration, at the end of the previous word.
std::vector<TranscriptWord> words(const std::vector<TimedTextRun>& runs, double offset);

}  // namespace TranscriptAssembler

}  // namespace quorvel
