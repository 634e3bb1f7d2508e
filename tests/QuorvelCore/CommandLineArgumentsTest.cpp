#include "QuorvelCore/Product/CommandLineArguments.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace quorvel {
namespace {

using Options = CommandLineArguments::Options;
using Flags = CommandLineArguments::Flags;

TEST(CommandLineArguments, SplitsCommandPositionalOptionsAndFlags) {
  const std::vector<std::string> list{"record", "--verbose", "out.mov", "--fps", "30", "--quiet"};

  const CommandLineArguments withCommand(list, {"verbose"}, true);
  EXPECT_EQ(withCommand.command(), "record");
  EXPECT_EQ(withCommand.positional(), std::vector<std::string>{"out.mov"});
  EXPECT_EQ(withCommand.options(), (Options{{"fps", "30"}}));
  EXPECT_EQ(withCommand.flags(), (Flags{"verbose", "quiet"}));

  const CommandLineArguments withoutCommand(list, {"verbose"}, false);
  EXPECT_EQ(withoutCommand.command(), std::nullopt);
  EXPECT_EQ(withoutCommand.positional(), (std::vector<std::string>{"record", "out.mov"}));
  EXPECT_EQ(withoutCommand.options(), withCommand.options());
  EXPECT_EQ(withoutCommand.flags(), withCommand.flags());
}

TEST(CommandLineArguments, ReadsOptionForms) {
  struct Case {
    std::vector<std::string> arguments;
    Options options;
    Flags flags;
    std::vector<std::string> positional;
  };
  const std::vector<Case> cases{
      {{"--size=10"}, {{"size", "10"}}, {}, {}},
      {{"--a=b=c"}, {{"a", "b=c"}}, {}, {}},
      {{"--=x"}, {{"", "x"}}, {}, {}},
      {{"--level="}, {{"level", ""}}, {}, {}},
      {{"--name", "--other"}, {}, {"name", "other"}, {}},
      {{"--name", "-5"}, {{"name", "-5"}}, {}, {}},
      {{"--n=7", "--n=8"}, {{"n", "8"}}, {}, {}},
      {{"--n", "7", "--n"}, {{"n", "7"}}, {"n"}, {}},
      {{"--", "value"}, {{"", "value"}}, {}, {}},
      {{"--"}, {}, {""}, {}},
      {{"--", "--x", "after"}, {{"x", "after"}}, {""}, {}},
      {{"-x", "-", "--keep", "a", "b"}, {{"keep", "a"}}, {}, {"-x", "-", "b"}},
      {{"--dry", "file"}, {}, {"dry"}, {"file"}},
  };
  for (const auto& c : cases) {
    const CommandLineArguments parsed(c.arguments, {"dry"}, false);
    const auto where = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.options(), c.options) << where;
    EXPECT_EQ(parsed.flags(), c.flags) << where;
    EXPECT_EQ(parsed.positional(), c.positional) << where;
  }
}

TEST(CommandLineArguments, OnlyTheFirstNonOptionIsTheCommand) {
  const CommandLineArguments parsed({"--x=1", "first", "second", "--y", "--", "third"}, {}, true);
  EXPECT_EQ(parsed.command(), "first");
  EXPECT_EQ(parsed.positional(), (std::vector<std::string>{"second"}));
  EXPECT_EQ(parsed.options(), (Options{{"x", "1"}, {"", "third"}}));
  EXPECT_EQ(parsed.flags(), (Flags{"y"}));
}

TEST(CommandLineArguments, EmptyListGivesNothing) {
  const CommandLineArguments parsed({}, {}, true);
  EXPECT_EQ(parsed.command(), std::nullopt);
  EXPECT_TRUE(parsed.positional().empty());
  EXPECT_TRUE(parsed.options().empty());
  EXPECT_TRUE(parsed.flags().empty());
}

TEST(CommandLineArguments, LooksUpByExactName) {
  const CommandLineArguments parsed({"--level=", "--Mode=fast", "--quiet"}, {}, false);
  EXPECT_TRUE(parsed.has("level"));
  EXPECT_TRUE(parsed.has("quiet"));
  EXPECT_FALSE(parsed.has("mode"));
  EXPECT_FALSE(parsed.has("--quiet"));
  EXPECT_EQ(parsed.string("Mode"), "fast");
  EXPECT_EQ(parsed.string("level"), "");
  EXPECT_EQ(parsed.string("quiet"), std::nullopt);
  EXPECT_EQ(parsed.integer("level"), std::nullopt);
  EXPECT_EQ(parsed.floatingPoint("missing"), std::nullopt);
}

TEST(CommandLineArguments, ReadsIntegersStrictly) {
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases{
      {"42", 42},
      {"+42", 42},
      {"-7", -7},
      {"007", 7},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", std::nullopt},
      {"4.2", std::nullopt},
      {" 42", std::nullopt},
      {"42 ", std::nullopt},
      {"0x2A", std::nullopt},
      {"+-5", std::nullopt},
      {"-+5", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {"\xd9\xa4", std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    const CommandLineArguments parsed({"--n=" + value}, {}, false);
    EXPECT_EQ(parsed.integer("n"), expected) << "'" << value << "'";
  }
}

TEST(CommandLineArguments, ReadsDoublesAsTheCLibraryDoesInTheCLocale) {
  const std::vector<std::pair<std::string, std::optional<double>>> cases{
      {"2.5", 2.5},
      {"1e3", 1000},
      {"+.5", 0.5},
      {"-0x1p4", -16},
      {"5.", 5},
      {" 2.5", std::nullopt},
      {"\t2.5", std::nullopt},
      {"2.5x", std::nullopt},
      {"2.5 ", std::nullopt},
      {"2,5", std::nullopt},
      {"", std::nullopt},
      {"e3", std::nullopt},
  };
  for (const auto& [value, expected] : cases) {
    const CommandLineArguments parsed({"--x", value}, {}, false);
    EXPECT_EQ(parsed.floatingPoint("x"), expected) << "'" << value << "'";
  }
  const CommandLineArguments words({"--a=inf", "--b=-infinity", "--c=nan"}, {}, false);
  EXPECT_EQ(words.floatingPoint("a"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(words.floatingPoint("b"), -std::numeric_limits<double>::infinity());
  ASSERT_TRUE(words.floatingPoint("c").has_value());
  EXPECT_TRUE(std::isnan(*words.floatingPoint("c")));
}

}  // namespace
}  // namespace quorvel
