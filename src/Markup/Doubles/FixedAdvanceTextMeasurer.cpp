/*
 * Splits the text at line feeds and scales the longest line's grapheme count and the number of
 * lines. With advance 0.6 and line height 1.25, lines of 2 and 3 characters at size 10 measure 18
 * by 25.
 */
#include "Markup/Doubles/FixedAdvanceTextMeasurer.h"

#include <algorithm>
#include <cstddef>

#include "QuorvelCore/Text/GraphemeText.h"

namespace quorvel {

MarkupSize FixedAdvanceTextMeasurer::size(std::string_view text, double fontSize) const {
  std::size_t lines = 0;
  std::size_t longest = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    longest = std::max(longest, GraphemeText::count(line));
    ++lines;
    // Tested after counting, so an empty text is still one line high.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {fontSize * advance * double(longest), fontSize * lineHeight * double(lines)};
}

}  // namespace quorvel
