#include "LibraryIndex/Search/LibraryExcerpt.h"

#include <algorithm>
#include <vector>

#include "LibraryIndex/Database/CharacterClasses.h"
#include "QuorvelCore/GraphemeText.h"
#include "QuorvelCore/UnicodeText.h"

namespace quorvel::LibraryExcerpt {
namespace {

// However long the text (a day-long transcript), no more than this many characters are looked at.
constexpr std::size_t scannedCharacters = 640;

struct Word {
  std::string text;
  std::size_t characters = 0;
};

}  // namespace

std::optional<std::string> firstWords(std::string_view text) {
  const std::string scanned = GraphemeText::prefixOfCharacters(text, scannedCharacters);
  std::vector<Word> words;
  Word current;
  for (std::string_view character : GraphemeText::characters(scanned)) {
    if (CharacterClasses::isWhiteSpace(character)) {
      if (current.characters > 0) words.push_back(std::move(current));
      current = {};
      if (words.size() == wordLimit) break;
      continue;
    }
    current.text += character;
    ++current.characters;
  }
  if (current.characters > 0 && words.size() < wordLimit) words.push_back(std::move(current));
  if (words.empty()) return std::nullopt;

  std::string excerpt = GraphemeText::prefixOfCharacters(words.front().text, characterLimit);
  std::size_t length = std::min(words.front().characters, characterLimit);
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (length + 1 + words[i].characters > characterLimit) break;
    excerpt += ' ';
    excerpt += words[i].text;
    length += 1 + words[i].characters;
  }
  return excerpt;
}

}  // namespace quorvel::LibraryExcerpt
