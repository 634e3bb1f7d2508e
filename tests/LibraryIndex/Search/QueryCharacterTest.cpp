/*
 * Checks which query characters, each possibly made of several scalars, contain at least one
 * scalar that is not a control.
 */
#include <gtest/gtest.h>

#include <string>

#include "LibraryIndex/Search/QueryCharacter.h"

namespace quorvel {
namespace {

TEST(QueryCharacterTest, OnlyCharactersMadeOfControlsAloneHaveNoNonControlScalar) {
  struct Case {
    std::string character;
    bool expected;
  };
  // One other scalar is enough, so a line feed with U+200B, a format character, passes. U+0085 is
  // a control despite its two bytes, and the invalid byte FF counts as none.
  const Case cases[] = {
      {"a", true},         {" ", true},         {"\t", false},          {std::string(1, '\0'), false}, {"\r\n", false},
      {"\xC2\x85", false}, {"e\xCC\x81", true}, {"\xE2\x80\x8B", true}, {"\n\xE2\x80\x8B", true},      {"\xFF", true},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hasNonControlScalar(c.character), c.expected) << ::testing::PrintToString(c.character);
  }
}

}  // namespace
}  // namespace quorvel
