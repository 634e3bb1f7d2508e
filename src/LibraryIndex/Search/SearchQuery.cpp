#include "LibraryIndex/Search/SearchQuery.h"
#include "QuorvelCore/Text/GraphemeText.h"

#include "LibraryIndex/Text/CharacterClasses.h"
#include "QuorvelCore/Text/UnicodeText.h"

namespace quorvel::SearchQuery {
namespace {

class Splitter {
 public:
  void add(std::string_view character) {
    if (character == "\"") {
      endWord();
      inPhrase_ = !inPhrase_;
      quoted_ = inPhrase_;
      return;
    }
    if (CharacterClasses::isWhiteSpace(character) || CharacterClasses::isAllControls(character)) {
      if (inPhrase_) {
        word_ += ' ';
      } else {
        endWord();
      }
      return;
    }
    word_ += character;
    hasWordCharacter_ = hasWordCharacter_ || CharacterClasses::isWordCharacter(character);
  }

  std::vector<Term> finish() {
    endWord();
    return std::move(terms_);
  }

 private:
  void endWord() {
    if (hasWordCharacter_) terms_.push_back(Term{word_, !quoted_});
    word_.clear();
    hasWordCharacter_ = false;
  }

  std::vector<Term> terms_;
  std::string word_;
  bool hasWordCharacter_ = false;
  bool inPhrase_ = false;
  bool quoted_ = false;
};

// A full-text string: between quotation marks, a quotation mark inside doubled. A lone mark always
// ends a word, but one carrying a combining mark is a character of its own and stays in the word.
std::string fullTextQuoted(std::string_view words) {
  std::string text = "\"";
  for (char c : words) {
    if (c == '"') text += '"';
    text += c;
  }
  return text + "\"";
}

}  // namespace

std::vector<Term> terms(std::string_view text) {
  Splitter splitter;
  for (std::string_view character : GraphemeText::characters(text)) splitter.add(character);
  return splitter.finish();
}

std::optional<std::string> indexQuery(std::string_view text) {
  const std::vector<Term> found = terms(text);
  if (found.empty()) return std::nullopt;
  std::string expression;
  for (const Term& term : found) {
    if (!expression.empty()) expression += ' ';
    expression += fullTextQuoted(term.words);
    if (term.isPrefix) expression += '*';
  }
  return expression;
}

}  // namespace quorvel::SearchQuery
