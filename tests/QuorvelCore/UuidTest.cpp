/*
 * Holds Uuid to one strict text form and one order. Parsing accepts hex digits of either case,
 * text() writes them in upper case, and a malformed spelling yields an error holding the rejected
 * input. Random identifiers are judged by their version and variant bits and by a set that refuses
 * repeats.
 */
#include "QuorvelCore/Text/Uuid.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace quorvel {
namespace {

TEST(Uuid, ParsesEitherCaseAndWritesUpperCase) {
  auto uuid = Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5F");
  ASSERT_TRUE(uuid);
  EXPECT_EQ(uuid->bytes(), (Uuid::Bytes{0xE6, 0x21, 0xE1, 0xF8, 0xC3, 0x6C, 0x49, 0x5A, 0x93, 0xFC, 0x0C, 0x24, 0x7A,
                                        0x3E, 0x6E, 0x5F}));
  EXPECT_EQ(uuid->text(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  EXPECT_EQ(Uuid::parse(uuid->text()), uuid);
  EXPECT_EQ(Uuid().text(), "00000000-0000-0000-0000-000000000000");
}

TEST(Uuid, ParseIsStrict) {
  // Several entries keep the right length of 36 and merely shift a hyphen or swap one character,
  // so a length check alone cannot reject them.
  const std::vector<std::string> texts{
      "",
      "E621E1F8C36C495A93FC0C247A3E6E5F",
      "{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}",
      "urn:uuid:E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
      " E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
      "E621E1F8-C36C-495A-93FC-0C247A3E6E5F ",
      "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
      "E621E1F8-C36C-495A-93FC-0C247A3E6E5G",
      "E621E1F8-C36C-495A-93FC_0C247A3E6E5F",
      "E621E1F8C-36C-495A-93FC-0C247A3E6E5F",
      "E621E1F8-C36C-495A-93F-C0C247A3E6E5F",
      "+621E1F8-C36C-495A-93FC-0C247A3E6E5F",
  };
  for (const auto& text : texts) {
    EXPECT_EQ(Uuid::parse(text), unexpected(UuidError{text})) << text;
  }
}

TEST(Uuid, RandomIdentifiersAreVersionFourAndDistinct) {
  std::unordered_set<Uuid> seen;
  for (int i = 0; i < 1000; ++i) {
    const Uuid uuid = Uuid::random();
    // The high half of byte 6 is the version. In the text it sits at index 14, after 8 digits, a
    // hyphen, 4 digits and another hyphen.
    EXPECT_EQ(uuid.bytes()[6] >> 4, 4);
    EXPECT_EQ(uuid.bytes()[8] >> 6, 0b10);
    EXPECT_EQ(uuid.text()[14], '4');
    EXPECT_TRUE(seen.insert(uuid).second);
  }
}

TEST(Uuid, OrdersByBytes) {
  // The last two bytes are 00 FF here and 01 00 in high, so the earlier byte must decide;
  // comparing from the last byte would reverse them.
  const auto low = *Uuid::parse("00000000-0000-0000-0000-0000000000FF");
  const auto high = *Uuid::parse("00000000-0000-0000-0000-000000000100");
  const auto highest = *Uuid::parse("01000000-0000-0000-0000-000000000000");
  EXPECT_LT(low, high);
  EXPECT_LT(high, highest);
  EXPECT_EQ(low, *Uuid::parse("00000000-0000-0000-0000-0000000000ff"));
}

}  // namespace
}  // namespace quorvel
