/*
 * Checks the rules by which texts are compared and cut into pieces. Comparison treats canonically
 * equivalent Unicode spellings as one text, yet keeps case and malformed bytes apart. Splitting
 * works on user-perceived characters rather than bytes or code points, both in finding the
 * separators and in counting what lies between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Understanding/Text/CanonicalText.h"
#include "Understanding/Text/TextPieces.h"

namespace quorvel {
namespace {

const std::string precomposedE = "caf\xC3\xA9";    // "café" with U+00E9
const std::string decomposedE = "cafe\xCC\x81";    // "cafe" + U+0301
const std::string noBreakSpace = "\xC2\xA0";       // U+00A0
const std::string lineSeparator = "\xE2\x80\xA8";  // U+2028

TEST(CanonicalText, CanonicallyEquivalentTextsAreEqualAndHashAlike) {
  EXPECT_TRUE(CanonicalText::equal(precomposedE, decomposedE));
  EXPECT_EQ(CanonicalText::hash(precomposedE), CanonicalText::hash(decomposedE));
  // The key is the composed form, so either spelling leads to the same key.
  EXPECT_EQ(CanonicalText::key(decomposedE), precomposedE);
  EXPECT_FALSE(CanonicalText::equal("cafe", precomposedE));
  EXPECT_FALSE(CanonicalText::equal("Cafe", "cafe"));
}

TEST(CanonicalText, MalformedUtf8EqualsOnlyTheSameBytes) {
  // Both would read as U+FFFD if repaired; they are still different texts.
  EXPECT_FALSE(CanonicalText::equal("a\xFF", "a\xFE"));
  EXPECT_TRUE(CanonicalText::equal("a\xFF", "a\xFF"));
  // The second text holds a real, well-formed U+FFFD, which a malformed byte must not match
  // either.
  EXPECT_FALSE(CanonicalText::equal("a\xFF", "a\xEF\xBF\xBD"));
}

// `characters` runs parallel to `pieces`: entry i is the length of piece i. For the decomposed
// word that is 4, although it has five code points and six bytes.
struct SplitCase {
  std::string text;
  std::vector<std::string> pieces;
  std::vector<std::size_t> characters;
};

TEST(TextPieces, SeparatedByWhiteSpace) {
  const std::vector<SplitCase> cases = {
      {"", {}, {}},
      {" \t\n ", {}, {}},
      {"Hi, you", {"Hi,", "you"}, {3, 3}},
      {"  a   b  ", {"a", "b"}, {1, 1}},
      {"a\r\nb", {"a", "b"}, {1, 1}},
      {"a" + noBreakSpace + "b" + lineSeparator + "c", {"a", "b", "c"}, {1, 1, 1}},
      // A combining mark stays with its letter: one character, not two.
      {decomposedE + " x", {decomposedE, "x"}, {4, 1}},
      // A space carrying a combining mark is still a white-space character: it separates.
      {"a \xCC\x81"
       "b",
       {"a", "b"},
       {1, 1}},
      {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok", {"\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "ok"}, {1, 2}},
  };
  for (const SplitCase& c : cases) {
    std::vector<std::string> pieces;
    std::vector<std::size_t> characters;
    for (const TextPieces::Piece& piece : TextPieces::separatedByWhiteSpace(c.text)) {
      pieces.emplace_back(piece.text);
      characters.push_back(piece.characters);
    }
    EXPECT_EQ(pieces, c.pieces) << c.text;
    EXPECT_EQ(characters, c.characters) << c.text;
  }
}

TEST(TextPieces, PunctuationAndSymbolsOnly) {
  for (const std::string punctuation : {".", ",", "!?", "\xE2\x80\xA6", "$", "+=", "\xC2\xA9", "\xE2\x80\x94"}) {
    EXPECT_TRUE(TextPieces::isPunctuationAndSymbolsOnly(punctuation)) << punctuation;
  }
  // One character of another kind is enough for a no: a letter beside a full stop, a digit, a
  // malformed byte, or a full stop carrying a combining mark.
  for (const std::string word : {"a", "a.", "1", "\xC3\xA9", "\xFF", ".\xCC\x81"}) {
    EXPECT_FALSE(TextPieces::isPunctuationAndSymbolsOnly(word)) << word;
  }
}

}  // namespace
}  // namespace quorvel
