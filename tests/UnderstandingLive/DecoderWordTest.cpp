/*
 * Runs spokenWord over a table of decoder tokens and compares each result with the word expected,
 * empty for fillers.
 */
#include <gtest/gtest.h>

#include <string_view>
#include <utility>
#include <vector>

#include "UnderstandingLive/DecoderWord.h"

namespace quorvel {
namespace {

TEST(DecoderWordTest, FillersGoAndVariantsAreTheWordItself) {
  // A number in brackets is dropped after a word, but "(2)" alone stays whole.
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"hello", "hello"}, {"the(2)", "the"}, {"to(3)", "to"}, {"<s>", ""},    {"</s>", ""},       {"<sil>", ""},
      {"[NOISE]", ""},    {"++NOISE++", ""}, {"", ""},        {"(2)", "(2)"}, {"don't", "don't"}, {"a.m.", "a.m."},
  };
  for (const auto& [word, spoken] : cases) {
    EXPECT_EQ(spokenWord(word), spoken) << word;
  }
}

}  // namespace
}  // namespace quorvel
