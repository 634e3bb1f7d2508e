/*
 * Groups timed words into lines in a single greedy pass and maps playback times back to words,
 * lines and screen texts. wordIndex() finds the word for a time, spokenWord() narrows that to
 * words still current, and lineIndex() leads from a word to its line. These use binary search and
 * so need ascending order, while shownIndex() scans, because screen texts may overlap.
 */
#include "ProductUI/Models/Detail/TranscriptLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ProductUI/Models/Texts/WholeNumber.h"
#include "QuorvelCore/Text/GraphemeText.h"

namespace quorvel::TranscriptLayout {
namespace {

// Only the very end counts, so a closing quote after the full stop hides the sentence end.
bool endsSentence(std::string_view text) {
  return text.ends_with('.') || text.ends_with('?') || text.ends_with('!') || text.ends_with("\u2026");
}

// Needs first < end, because it reads the words at both ends of the range.
TranscriptLine closedLine(const std::vector<TranscriptWord>& words, std::size_t lineCount, std::size_t first,
                          std::size_t end) {
  return TranscriptLine{static_cast<std::int64_t>(lineCount), first, end, words[first].start, words[end - 1].end()};
}

}  // namespace

std::vector<TranscriptLine> lines(const std::vector<TranscriptWord>& words) {
  std::vector<TranscriptLine> made;
  if (words.empty()) return made;
  std::size_t lineStart = 0;
  std::size_t characters = GraphemeText::count(words.front().text);
  for (std::size_t i = 1; i < words.size(); ++i) {
    const TranscriptWord& previous = words[i - 1];
    const std::size_t wordCharacters = GraphemeText::count(words[i].text);
    const std::size_t held = i - lineStart;
    // With 80 characters held, a word of 3 still joins (80 + 1 + 3 = 84) and one of 4 does not.
    // After a full stop, a line of 3 words goes on and one of 4 breaks.
    const bool joins = words[i].start - previous.end() < pause && held <= wordLimit - 1 &&
                       characters + 1 + wordCharacters <= characterLimit &&
                       !(endsSentence(previous.text) && held >= wordsBeforeSentenceBreak);
    if (joins) {
      characters += 1 + wordCharacters;
      continue;
    }
    made.push_back(closedLine(words, made.size(), lineStart, i));
    lineStart = i;
    characters = wordCharacters;
  }
  made.push_back(closedLine(words, made.size(), lineStart, words.size()));
  return made;
}

// The search finds the first word that starts later, and the answer is the one before it: with
// starts 0, 1 and 2.5, time 1 gives index 1. NaN would compare false throughout and yield the last
// word, hence the check.
std::optional<std::size_t> wordIndex(double seconds, const std::vector<TranscriptWord>& words) {
  if (std::isnan(seconds)) return std::nullopt;
  const auto after = std::upper_bound(words.begin(), words.end(), seconds,
                                      [](double at, const TranscriptWord& word) { return at < word.start; });
  if (after == words.begin()) return std::nullopt;
  return static_cast<std::size_t>(after - words.begin()) - 1;
}

std::optional<std::size_t> spokenWord(double seconds, const std::vector<TranscriptWord>& words) {
  const std::optional<std::size_t> index = wordIndex(seconds, words);
  if (!index || !(seconds < words[*index].end() + linger)) return std::nullopt;
  return index;
}

// Finds the first line that ends beyond the word; contains() then rejects a word that falls in a
// gap before that line.
std::optional<std::size_t> lineIndex(std::size_t word, const std::vector<TranscriptLine>& lines) {
  const auto holding =
      std::upper_bound(lines.begin(), lines.end(), word,
                       [](std::size_t index, const TranscriptLine& line) { return index < line.endWord; });
  if (holding == lines.end() || !holding->contains(word)) return std::nullopt;
  return static_cast<std::size_t>(holding - lines.begin());
}

std::optional<std::size_t> shownIndex(double seconds, const std::vector<ShownText>& shown) {
  std::optional<std::size_t> latest;
  for (std::size_t i = 0; i < shown.size() && !(shown[i].start > seconds); ++i) {
    // A text stays until its end, but at least `linger` after its start: one from 3 to 3.2 counts
    // until 3.6, one from 3 to 5 until 5.
    if (seconds <= std::max(shown[i].end, shown[i].start + linger)) latest = i;
  }
  return latest;
}

bool isMoment(double seconds) { return std::isfinite(seconds) && seconds >= 0 && seconds <= longestClock; }

std::string clock(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return "00:00";
  // Capped before the conversion, whose result is dereferenced unchecked. 3725.9 becomes 3725 and
  // prints as 1:02:05.
  const auto total = *WholeNumber::of(std::min(seconds, longestClock), WholeNumber::Rounding::down);
  if (total < 3600) return fmt::format("{:02}:{:02}", total / 60, total % 60);
  return fmt::format("{}:{:02}:{:02}", total / 3600, total % 3600 / 60, total % 60);
}

}  // namespace quorvel::TranscriptLayout
