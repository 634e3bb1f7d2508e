/*
 * Checks how a mark colour read from an info dictionary replaces the table's colour for the mark
 * token. Adoption changes state shared by the whole process and nothing here undoes it, so the
 * first test depends on running before any adoption, while the second accepts whichever colour is
 * current when it starts. Variants, tints and the mark's edge are expected to stay with the table.
 */
#include "ProductUI/Models/Look/PaletteIdentityMark.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ProductUI/Models/Look/Palette.h"
#include "QuorvelCore/Product/Logging.h"

namespace quorvel::Palette {
namespace {

using Info = ProductIdentity::InfoDictionary;

constexpr std::uint32_t tableMark = 0xFFE45C;

// The mark is process-wide: this test sees it before any adoption, so it runs first in its binary.
TEST(PaletteIdentityMark, ReplacesTheMarkOnlyAtFullStrengthOnceAdopted) {
  for (const Appearance appearance : allAppearances) {
    EXPECT_EQ(colorValue(Token::mark, appearance), (ColorValue{tableMark, 1}));
  }
  const Variants tableVariants = variants(Token::mark);
  const Variants tableTints = tintVariants(Token::mark);

  QuorvelCore::LogCapture log;
  for (const Info& unusable :
       {Info{}, Info{{"MarkAccent", std::string("3366CC")}}, Info{{"MarkAccent", std::string("#3366C")}},
        Info{{"MarkAccent", std::string("#3366CG")}}, Info{{"MarkAccent", std::string("#3366CC ")}},
        Info{{"MarkAccent", 3366.0}}, Info{{"MarkAccent", true}}, Info{{"markAccent", std::string("#3366CC")}}}) {
    EXPECT_FALSE(adoptIdentityMark(unusable));
  }
  EXPECT_EQ(identityMark(), std::nullopt);
  // Eight dictionaries fail but only six log: the empty one and the one keyed markAccent both
  // count as missing, since keys are case-sensitive.
  EXPECT_EQ(log.messages("ProductUI").size(), 6u) << "a missing mark is not an error; a malformed one is";

  ASSERT_TRUE(adoptIdentityMark(Info{{"MarkAccent", std::string("#3366cc")}, {"Version", std::string("1")}}));
  for (const Appearance appearance : allAppearances) {
    EXPECT_EQ(colorValue(Token::mark, appearance), (ColorValue{0x3366CC, 1}));
    EXPECT_EQ(tintValue(Token::mark, appearance), tableTints.value(appearance));
  }
  EXPECT_EQ(variants(Token::mark), tableVariants);
  EXPECT_EQ(colorValue(Token::markEdge, Appearance::light), (ColorValue{0xE6C200, 1}));

  EXPECT_FALSE(adoptIdentityMark(Info{{"MarkAccent", std::string("red")}}));
  EXPECT_EQ(identityMark(), 0x3366CCu) << "a failed adoption leaves the earlier mark";
  ASSERT_TRUE(adoptIdentityMark(Info{{"MarkAccent", std::string("#00FF7F")}}));
  EXPECT_EQ(colorValue(Token::mark, Appearance::dark), (ColorValue{0x00FF7F, 1}));
}

TEST(PaletteIdentityMark, ReadsWhileAnotherThreadAdoptsSeeOneWholeColour) {
  const std::array<std::uint32_t, 2> marks{0x112233, 0x445566};
  // Read here instead of taken from the table, because an earlier test may have adopted another
  // colour.
  const std::uint32_t before = colorValue(Token::mark, Appearance::dark).hex;
  std::atomic<bool> stop = false;
  std::vector<std::thread> readers;
  std::atomic<int> torn = 0;
  for (int reader = 0; reader < 3; ++reader) {
    readers.emplace_back([&] {
      while (!stop.load()) {
        const std::uint32_t hex = colorValue(Token::mark, Appearance::dark).hex;
        // A mix of two colours, such as 0x112266, matches none of the three and counts as torn.
        if (hex != before && hex != marks[0] && hex != marks[1]) ++torn;
      }
    });
  }
  for (int round = 0; round < 2000; ++round) {
    const Info info{{"MarkAccent", std::string(round % 2 ? "#445566" : "#112233")}};
    // An ASSERT would return on failure with the readers still joinable, and destroying them would
    // end the process.
    EXPECT_TRUE(adoptIdentityMark(info));
  }
  // Has to come before the joins, or the readers would loop forever.
  stop = true;
  for (auto& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
  // The last round, 1999, is odd and so adopts 0x445566.
  EXPECT_EQ(identityMark(), marks[1]);
}

}  // namespace
}  // namespace quorvel::Palette
