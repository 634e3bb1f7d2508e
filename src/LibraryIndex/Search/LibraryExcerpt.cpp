#include "LibraryIndex/Search/LibraryExcerpt.h"

#include <algorithm>
#include <vector>

#include "LibraryIndex/Text/CharacterClasses.h"
#include "QuorvelCore/Text/GraphemeText.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::LibraryExcerpt {
namespace {

// However long the text (a day-long transcript), no more than this many characters are looked at.
constexpr std::size_t scannedCharacters = 640;

struct Word {
  std::string text;
  std::size_t characters = 0;
};

// The characters of the scanned part, as views into `text` or into `cut`. ASCII without carriage
// returns is one character per byte (only CR LF joins two ASCII bytes), so such a part, followed by
// ASCII or nothing (a mark that follows could join its last letter), needs no cutting.
std::vector<std::string_view> scannedCharactersOf(std::string_view text, std::string& cut) {
  const std::string_view looked = text.substr(0, scannedCharacters + 1);
  if (std::ranges::none_of(looked,
                           [](char byte) { return byte == '\r' || static_cast<unsigned char>(byte) >= 0x80; })) {
    std::vector<std::string_view> characters;
    for (std::size_t i = 0; i < std::min(text.size(), scannedCharacters); ++i) characters.push_back(text.substr(i, 1));
    return characters;
  }
  cut = GraphemeText::prefixOfCharacters(text, scannedCharacters);
  return GraphemeText::characters(cut);
}

}  // namespace

std::optional<std::string> firstWords(std::string_view text) {
  std::string cut;
  std::vector<Word> words;
  Word current;
  for (std::string_view character : scannedCharactersOf(text, cut)) {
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
