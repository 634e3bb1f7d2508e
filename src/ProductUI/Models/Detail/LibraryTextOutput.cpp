/*
 * Builds each text by appending rows to one string, both kinds sharing the helper that stamps a
 * row with its start time.
 */
#include "ProductUI/Models/Detail/LibraryTextOutput.h"

#include <algorithm>

#include "ProductUI/Models/Detail/TranscriptLayout.h"

namespace quorvel::LibraryTextOutput {
namespace {

void appendStamp(std::string& text, double seconds) {
  text += '[';
  text += TranscriptLayout::clock(seconds);
  text += "] ";
}

}  // namespace

std::string transcript(const std::string& label, const std::vector<TranscriptWord>& words,
                       const std::vector<TranscriptLine>& lines) {
  std::string text = label + "\n\n";
  for (const TranscriptLine& line : lines) {
    appendStamp(text, line.start);
    // The end is exclusive and cut to the words there are: with 7 words, a line from 5 to 9 keeps
    // words 5 and 6. A line starting past them still gets its stamp and line feed.
    const std::size_t end = std::min(line.endWord, words.size());
    for (std::size_t i = line.firstWord; i < end; ++i) {
      if (i > line.firstWord) text += ' ';
      text += words[i].text;
    }
    text += '\n';
  }
  return text;
}

std::string screenText(const std::string& label, const std::vector<ShownText>& lines) {
  std::string text = label + "\n\n";
  for (const ShownText& line : lines) {
    appendStamp(text, line.start);
    text += line.text;
    text += '\n';
  }
  return text;
}

}  // namespace quorvel::LibraryTextOutput
