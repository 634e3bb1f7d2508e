/*
 * Judges a decoder word by its first and last characters and returns a view into it, not a copy.
 */
#include "UnderstandingLive/DecoderWord.h"

namespace quorvel {

std::string_view spokenWord(std::string_view decoderWord) {
  if (decoderWord.empty() || decoderWord.front() == '<' || decoderWord.front() == '[' || decoderWord.front() == '+') {
    return {};
  }
  if (decoderWord.back() == ')') {
    // "the(2)" is cut at index 3; a word starting with the parenthesis stays whole.
    if (const auto open = decoderWord.find('('); open != std::string_view::npos && open > 0) {
      return decoderWord.substr(0, open);
    }
  }
  return decoderWord;
}

}  // namespace quorvel
