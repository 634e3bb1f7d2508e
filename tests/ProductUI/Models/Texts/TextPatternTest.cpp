/*
 * Checks the two readers of a wording's pattern. filled() puts arguments in and is lenient: it
 * keeps what it does not recognise and leaves a missing argument blank. placeholders() lists what
 * a pattern asks for, with arguments counted from zero, and refuses what filled() lets pass.
 */
#include "ProductUI/Models/Texts/TextPattern.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using TextPattern::filled;
using TextPattern::Placeholder;
using TextPattern::PlaceholderType;

TEST(TextPattern, FillsOrderedAndPositionalPlaceholders) {
  const std::vector<TextArgument> arguments{std::string("Files"), std::int64_t{3}};
  EXPECT_EQ(filled("%@ holds %lld items", arguments), "Files holds 3 items");
  EXPECT_EQ(filled("%2$lld items in %1$@", arguments), "3 items in Files");
  EXPECT_EQ(filled("100%% of %@", arguments), "100% of Files");
  // The smallest int64 is written as a subtraction because 9223372036854775808 does not fit the
  // signed type before the minus applies.
  EXPECT_EQ(filled("%lld", {std::int64_t{-9223372036854775807 - 1}}), "-9223372036854775808");
}

// Arguments are outside text: whatever they hold is put in once and never read as a pattern.
TEST(TextPattern, PutsArgumentsInVerbatim) {
  for (const std::string argument : {"%@", "%2$lld", "{0}", "'", "&", "<img src=x>", "%%", "%"}) {
    EXPECT_EQ(filled("[%@] [%1$@]", {argument}), "[" + argument + "] [" + argument + "]") << argument;
  }
}

TEST(TextPattern, ReplacesMalformedUtf8InArguments) {
  // The literals are split because \xFF followed directly by b would be read as one longer hex
  // escape. Each malformed byte becomes U+FFFD.
  EXPECT_EQ(filled("%@", {std::string("a\xFF"
                                      "b\xC3")}),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

TEST(TextPattern, LeavesWhatIsNoPlaceholderAndSkipsMissingArguments) {
  EXPECT_EQ(filled("50% off %d %1$x", {}), "50% off %d %1$x");
  EXPECT_EQ(filled("%@ and %@", {std::string("one")}), "one and ");
  EXPECT_EQ(filled("%3$@", {std::string("one")}), "");
}

TEST(TextPattern, ListsPlaceholdersAndRefusesStrayPercents) {
  EXPECT_EQ(TextPattern::placeholders("%@ %lld %%").value(),
            (std::vector<Placeholder>{{0, PlaceholderType::text}, {1, PlaceholderType::integer}}));
  EXPECT_EQ(TextPattern::placeholders("%2$lld %1$@").value(),
            (std::vector<Placeholder>{{1, PlaceholderType::integer}, {0, PlaceholderType::text}}));
  // Positions start at one, so %0$@ is refused, as is mixing ordered and positional placeholders.
  for (const char* pattern : {"50% off", "%d", "%0$@", "%@ %2$@", "%"}) {
    EXPECT_FALSE(TextPattern::placeholders(pattern).has_value()) << pattern;
  }
}

}  // namespace
}  // namespace quorvel
