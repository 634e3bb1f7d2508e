/*
 * Runs the title cleaner over a table of short titles and two very long ones. The expected texts
 * are single lines in which control characters have become blanks, bars have become slashes and
 * mail addresses have given way to a placeholder. Addresses are replaced before the text is cut,
 * so the limit applies to the cleaned title.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "QuorvelCore/Text/GraphemeText.h"
#include "VideoAnalysis/ProbeReport.h"

namespace quorvel {
namespace {

struct TitleCase {
  const char* name;
  std::string text;
  std::int64_t limit;
  std::string expected;
};

// GoogleTest uses this to print a case in its messages, so the short name appears instead of raw
// bytes.
void PrintTo(const TitleCase& titleCase, std::ostream* out) { *out << titleCase.name; }

class SanitisedTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(SanitisedTitleTest, CleansToOneBoundedLine) {
  EXPECT_EQ(ProbeReport::sanitisedTitle(GetParam().text, GetParam().limit), GetParam().expected);
}

const std::string eighty(80, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, SanitisedTitleTest,
    testing::Values(TitleCase{"empty", "", 80, "(untitled)"},
                    TitleCase{"blanksOnly", " \u00A0\u3000 ", 80, "(untitled)"},
                    TitleCase{"controlsOnlyTinyLimit", "\t\r\n\x01\x7F\u200B\uFEFF", 2, "(untitled)"},
                    TitleCase{"bar", "Mail | Inbox", 80, "Mail / Inbox"},
                    TitleCase{"lineBreaksAndTabs", "  one\ttwo\r\n\u2028three   four \u2029", 80, "one two three four"},
                    TitleCase{"bidiAndSoftHyphen", "a\u202Eb\u00ADc", 80, "a b c"},
                    TitleCase{"addressBetweenWords", "Re: ann.lee+x@mail.example.org wrote", 80, "Re: <email> wrote"},
                    TitleCase{"addressOnly", "bob@host.io", 80, "<email>"},
                    TitleCase{"twoAddresses", "a@b.cc,d@e.ff", 80, "<email>,<email>"},
                    TitleCase{"domainNeedsTwoLetters", "a@b.c1 x@y", 80, "a@b.c1 x@y"},
                    TitleCase{"greedyDomainBacktracks", "a@b.cc.d", 80, "<email>.d"},
                    TitleCase{"addressSplitByLineBreak", "ann@mail.\nexample.org", 80, "ann@mail. example.org"},
                    TitleCase{"accentedLetterBreaksTheAddress", "ann@mai\u0301l.org", 80, "ann@mai\u0301l.org"},
                    TitleCase{"exactlyAtLimit", eighty, 80, eighty},
                    TitleCase{"oneOverLimit", eighty + "b", 80, std::string(77, 'a') + "..."},
                    TitleCase{"cutAfterBlank", "abcd efgh", 8, "abcd..."},
                    TitleCase{"cutInsideWord", "abcd efgh", 5, "ab..."},
                    TitleCase{"zeroLimitCountsAsFour", "abcdef", 0, "a..."},
                    TitleCase{"negativeLimitCountsAsFour", "abcd", -7, "abcd"},
                    TitleCase{"accentKeptWhole", "e\u0301e\u0301e\u0301e\u0301e\u0301", 4, "e\u0301..."},
                    TitleCase{"joinedEmojiFallApart", "\U0001F468\u200D\U0001F469\u200D\U0001F467", 80,
                              "\U0001F468 \U0001F469 \U0001F467"},
                    TitleCase{"malformedBytes", "ab\xFF\xC0 cd", 80, "ab\uFFFD\uFFFD cd"}),
    [](const testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

TEST(SanitisedTitleLongTest, MegabyteTitleBecomesOneShortLine) {
  std::string huge;
  // These repeats look like addresses but lack a dot in the domain. A search that starts afresh at
  // every letter would take far too long on them and on the long run that follows.
  for (int index = 0; index < 100'000; ++index) huge += "name.part@host\n\t";
  huge += std::string(1'000'000, 'x') + "@example.com";
  const std::string cleaned = ProbeReport::sanitisedTitle(huge, 80);
  // One cleaned repeat with its blank takes 15 characters, so the cut after 77 falls inside a
  // word. No blank is dropped and the length is exactly 80.
  EXPECT_EQ(GraphemeText::count(cleaned), 80u);
  EXPECT_EQ(cleaned.find('\n'), std::string::npos);
  EXPECT_EQ(cleaned.substr(cleaned.size() - 3), "...");
}

TEST(SanitisedTitleLongTest, AddressAtTheEndOfAMegabyteRunIsFound) {
  // Cutting to 10 first would leave only letters and lose the address.
  const std::string cleaned = ProbeReport::sanitisedTitle(std::string(1'000'000, 'x') + "@example.com", 10);
  EXPECT_EQ(cleaned, "<email>");
}

}  // namespace
}  // namespace quorvel
