/*
 * Checks two sets of text helpers: one trims text, folds it for comparison and reads country
 * codes, the other turns outside text into a single line within byte and scan limits. Input that
 * leaves nothing gives no value, except in folding, which gives an empty string.
 */
#include "QuorvelCore/Text/TextChecks.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quorvel {
namespace {

using namespace std::literals;

TEST(SeamText, TrimmedDropsWhiteSpaceAndLineBreaksAtTheEnds) {
  // Unicode spaces and separators are trimmed as well, but the zero-width space U+200B is not
  // white space and stays.
  const std::vector<std::pair<std::optional<std::string_view>, std::optional<std::string>>> cases{
      {std::nullopt, std::nullopt},  {"", std::nullopt},
      {" \n\t\r\n  ", std::nullopt}, {"\u00a0\u2028\u3000\u0085", std::nullopt},
      {"  a b \n", "a b"},           {"\u2003word\u2029", "word"},
      {"\u200bword", "\u200bword"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(SeamText::trimmed(text), expected) << ::testing::PrintToString(text);
  }
}

TEST(SeamText, FoldedIgnoresCaseAccentsWidthAndSpacing) {
  const std::string plain = SeamText::folded("Creme brulee a la carte");
  EXPECT_EQ(plain, "creme brulee a la carte");
  // The last variant writes its accents as separate combining marks, so composed and decomposed
  // forms must fold alike.
  for (const char* variant : {"CRÈME BRÛLÉE À LA CARTE", "  crème\n\nbrûlée \t à   la carte \u3000",
                              "Ｃｒｅｍｅ ｂｒｕｌｅｅ ａ ｌａ ｃａｒｔｅ", "cre\u0300me brule\u0301e a la carte"}) {
    EXPECT_EQ(SeamText::folded(variant), plain) << variant;
  }
  EXPECT_EQ(SeamText::folded("ﾃｽﾄ"), SeamText::folded("テスト"));
  EXPECT_EQ(SeamText::folded("Straße"), SeamText::folded("STRASSE"));
  EXPECT_EQ(SeamText::folded(" \n "), "");
  EXPECT_NE(SeamText::folded("cafe"), SeamText::folded("cafes"));
}

TEST(SeamText, CountryCodeIsTwoLettersAToZAfterUpperCasing) {
  // Upper-casing comes before the length check: "ß" becomes "SS" and passes, though it is one
  // letter. "é" and full-width letters stay outside A to Z, and an inner space is not removed.
  const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases{
      {" de ", "DE"},        {"Us", "US"},           {"\nfr\t", "FR"},      {"ß", "SS"},
      {"deu", std::nullopt}, {"dé", std::nullopt},   {"d1", std::nullopt},  {"d", std::nullopt},
      {"", std::nullopt},    {"ｄｅ", std::nullopt}, {"d e", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(SeamText::countryCode(text), expected) << text;
  }
}

TEST(UntrustedText, MakesOneDisplaySafeLine) {
  // Each break character becomes one space, so "\r\n" gives two. Other controls and direction
  // marks vanish without a space, and an invalid byte turns into U+FFFD. The `sv` suffix keeps the
  // text after the embedded zero.
  const std::vector<std::pair<std::string_view, std::optional<std::string>>> cases{
      {"hello\n", "hello"},
      {"a\tb", "a b"},
      {"one\r\ntwo\u2028three\u0085four", "one  two three four"},
      {"evil\u202egnp.exe", "evilgnp.exe"},
      {"\u2066a\u2069\u200e\u200f\u061cb", "ab"},
      {"nul\0bell\a\x7f\u0080."sv, "nulbell."},
      {"  \n\t ", std::nullopt},
      {"", std::nullopt},
      {"\xff"
       "ok",
       "\ufffdok"},
      {"\u00e9\u0301 \u200bzw", "\u00e9\u0301 \u200bzw"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(UntrustedText::clean(text), expected) << ::testing::PrintToString(std::string(text));
  }
}

TEST(UntrustedText, ByteLimitCutsOneMoreCharacter) {
  EXPECT_EQ(UntrustedText::clean("anything", 0), std::nullopt);
  EXPECT_EQ(UntrustedText::clean("abcdef", 6), "abcdef");
  // Six bytes against a limit of 5: "abcde" would fit, but once something is cut, the last
  // character that fitted goes too.
  EXPECT_EQ(UntrustedText::clean("abcdef", 5), "abcd");
  // "é" is two bytes: it would end at byte 7 of a six-byte budget, so "abcd" remains.
  EXPECT_EQ(UntrustedText::clean("abcde\u00e9", 6), "abcd");
  // The cut falls inside a character made of "e" and a combining accent: the whole character goes.
  EXPECT_EQ(UntrustedText::clean("abe\u0301", 4), "ab");
  // Scalars after the cut are not looked at, even ones that would still fit.
  EXPECT_EQ(UntrustedText::clean("ab\U0001F600c", 4), "a");
  // A dropped control costs nothing; a line break counts as the space it becomes.
  EXPECT_EQ(UntrustedText::clean("a\u202eb\nc", 4), "ab c");
  // "ab " fills the three bytes and "c" does not fit, so the space is the character given up.
  EXPECT_EQ(UntrustedText::clean("a\u202eb\nc", 3), "ab");
  // Even a trailing space can cause the cut: "a b" loses its "b", and the space left at the end is
  // trimmed.
  EXPECT_EQ(UntrustedText::clean("a b ", 3), "a");
  const std::string long_(UntrustedText::maximumUTF8Bytes + 1, 'x');
  EXPECT_EQ(UntrustedText::clean(long_), std::string(UntrustedText::maximumUTF8Bytes - 1, 'x'));
}

TEST(UntrustedText, ScanLimitCountsScalarsDroppedOrNot) {
  const std::size_t limit = UntrustedText::maximumScannedScalars;
  const auto scalars = [](std::size_t controls, std::string_view tail) {
    return std::string(controls, '\x01') + std::string(tail);
  };
  // The controls and two letters use up the scan limit exactly, so nothing is cut. With a third
  // letter the scan stops after "ab" and drops the "b"; with the limit spent on controls alone, no
  // text is left.
  EXPECT_EQ(UntrustedText::clean(scalars(limit - 2, "ab")), "ab");
  EXPECT_EQ(UntrustedText::clean(scalars(limit - 2, "abc")), "a");
  EXPECT_EQ(UntrustedText::clean(scalars(limit, "a")), std::nullopt);
}

TEST(UntrustedText, BidiControlSetIsExact) {
  for (const char32_t scalar : {0x061C, 0x200E, 0x200F, 0x202A, 0x202C, 0x202E, 0x2066, 0x2069}) {
    EXPECT_TRUE(UntrustedText::isBidiControl(scalar)) << std::hex << static_cast<std::uint32_t>(scalar);
  }
  // Direct neighbours of the runs 200E to 200F, 202A to 202E and 2066 to 2069, and the one before
  // 061C, would show a bound that is off by one.
  for (const char32_t scalar : {0x061B, 0x200D, 0x2010, 0x2029, 0x202F, 0x2065, 0x206A, 0x0041}) {
    EXPECT_FALSE(UntrustedText::isBidiControl(scalar)) << std::hex << static_cast<std::uint32_t>(scalar);
  }
}

}  // namespace
}  // namespace quorvel
