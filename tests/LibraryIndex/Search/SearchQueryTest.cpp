/*
 * Pins how typed search text becomes terms, and how terms become the query string for the index. A
 * term holds its text and a flag that is true for a word typed outside quotation marks, which then
 * matches as a prefix and gets a star in the query.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "LibraryIndex/Search/SearchQuery.h"

namespace quorvel {
namespace {

using SearchQuery::Term;

TEST(SearchQueryTest, SplitsTypedTextIntoPrefixWordsAndPhrases) {
  struct Case {
    std::string typed;
    std::vector<Term> terms;
  };
  // A control character splits words outside quotation marks but turns into a space inside them.
  // An unclosed quotation mark runs to the end of the text, and pieces without a letter or digit
  // give no term.
  const Case cases[] = {
      {"cat", {{"cat", true}}},
      {"\"cat\"", {{"cat", false}}},
      {"red \"big dog\" car", {{"red", true}, {"big dog", false}, {"car", true}}},
      {"\"big, dog", {{"big, dog", false}}},
      {"abc\"def", {{"abc", true}, {"def", false}}},
      {"don't e-mail a.b", {{"don't", true}, {"e-mail", true}, {"a.b", true}}},
      {"\"two  spaces\"", {{"two  spaces", false}}},
      {"a\x01"
       "b",
       {{"a", true}, {"b", true}}},
      {"\"a\x01"
       "b\"",
       {{"a b", false}}},
      {"-5", {{"-5", true}}},
      {"", {}},
      {"   ", {}},
      {"- -- ...", {}},
      {"\u2026 \U0001F600", {}},
      {"\"", {}},
  };
  for (const Case& test : cases) {
    EXPECT_EQ(SearchQuery::terms(test.typed), test.terms) << test.typed;
  }
}

TEST(SearchQueryTest, EveryTermReachesTheIndexAsAQuotedString) {
  EXPECT_EQ(SearchQuery::indexQuery("cat"), "\"cat\"*");
  EXPECT_EQ(SearchQuery::indexQuery("red \"big dog\""), "\"red\"* \"big dog\"");
  EXPECT_EQ(SearchQuery::indexQuery("OR NOT: (x)^"), "\"OR\"* \"NOT:\"* \"(x)^\"*");
  EXPECT_EQ(SearchQuery::indexQuery("..."), std::nullopt);
  // A quotation mark carrying a combining accent is a character of its own and stays in the word.
  EXPECT_EQ(SearchQuery::indexQuery("a\"\u0301b"), "\"a\"\"\u0301b\"*");
}

}  // namespace
}  // namespace quorvel
