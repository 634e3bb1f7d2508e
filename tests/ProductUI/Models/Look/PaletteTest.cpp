/*
 * Compares the palette with expected colours token by token, then checks what is derived from
 * them: tints, the names and numbers that stand for tokens and appearances, and the choice of an
 * appearance from desktop settings. The table test relies on a shared order: rows follow the
 * palette's list of tokens, and an appearance's number picks the column. The mark row also needs a
 * process in which no identity mark has been adopted.
 */
#include "ProductUI/Models/Look/Palette.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ProductUI/Models/Look/DesktopAppearance.h"

namespace quorvel::Palette {
namespace {

// One token's expected colours. The position in values is the appearance's raw value, so 2 picks
// high-contrast light, and reordering the columns would compare the wrong colours.
struct Row {
  const char* token;
  std::array<ColorValue, 4> values;  // light, dark, high-contrast light, high-contrast dark
};

// The token table as the interface's design gives it, entered apart from the palette's own tables.
const Row rows[] = {
    {"window", {{{0xF4F4F6, 1}, {0x1C1C1F, 1}, {0xFFFFFF, 1}, {0x121214, 1}}}},
    {"card", {{{0xFFFFFF, 1}, {0x2A2A2E, 1}, {0xFFFFFF, 1}, {0x222226, 1}}}},
    {"fill", {{{0xE6E6EB, 1}, {0x3A3A40, 1}, {0xDADAE1, 1}, {0x3A3A40, 1}}}},
    {"hairline", {{{0xD8D8DE, 1}, {0xFFFFFF, 0.12}, {0x76767F, 1}, {0xFFFFFF, 0.5}}}},
    {"textPrimary", {{{0x1C1C1F, 1}, {0xF2F2F5, 1}, {0x000000, 1}, {0xFFFFFF, 1}}}},
    {"textSecondary", {{{0x55555E, 1}, {0xB4B4BE, 1}, {0x3A3A42, 1}, {0xD8D8E0, 1}}}},
    {"textTertiary", {{{0x666670, 1}, {0xA2A2AD, 1}, {0x4A4A53, 1}, {0xC4C4CE, 1}}}},
    {"accent", {{{0x3F5C9A, 1}, {0x9DB8F2, 1}, {0x2B4275, 1}, {0xBDD0FA, 1}}}},
    {"recording", {{{0xB91C31, 1}, {0xFF8B95, 1}, {0x92101F, 1}, {0xFFB1B8, 1}}}},
    {"recordingIndicator", {{{0xD7281E, 1}, {0xFF5A4E, 1}, {0xC00000, 1}, {0xFF7B70, 1}}}},
    {"error", {{{0xB91C31, 1}, {0xFF8B95, 1}, {0x92101F, 1}, {0xFFB1B8, 1}}}},
    {"warning", {{{0x855000, 1}, {0xF5B45A, 1}, {0x673D00, 1}, {0xFFD08F, 1}}}},
    {"success", {{{0x136A45, 1}, {0x62D3A0, 1}, {0x0A5033, 1}, {0x8FE6BF, 1}}}},
    {"captureScrim", {{{0x1F2430, 0.4}, {0x000000, 0.5}, {0x000000, 0.6}, {0x000000, 0.6}}}},
    {"captureEdge", {{{0x000000, 1}, {0x000000, 1}, {0x000000, 1}, {0x000000, 1}}}},
    {"captureLine", {{{0xFFFFFF, 1}, {0xFFFFFF, 1}, {0xFFFFFF, 1}, {0xFFFFFF, 1}}}},
    {"captureInk", {{{0x1F2430, 1}, {0x1F2430, 1}, {0x000000, 1}, {0x000000, 1}}}},
    {"markupRed", {{{0xE5343A, 1}, {0xE5343A, 1}, {0xE5343A, 1}, {0xE5343A, 1}}}},
    {"markupOrange", {{{0xF28C1A, 1}, {0xF28C1A, 1}, {0xF28C1A, 1}, {0xF28C1A, 1}}}},
    {"markupYellow", {{{0xFFD426, 1}, {0xFFD426, 1}, {0xFFD426, 1}, {0xFFD426, 1}}}},
    {"markupGreen", {{{0x2FA84F, 1}, {0x2FA84F, 1}, {0x2FA84F, 1}, {0x2FA84F, 1}}}},
    {"markupBlue", {{{0x2F7FE6, 1}, {0x2F7FE6, 1}, {0x2F7FE6, 1}, {0x2F7FE6, 1}}}},
    {"markupBlack", {{{0x151517, 1}, {0x151517, 1}, {0x151517, 1}, {0x151517, 1}}}},
    {"markupWhite", {{{0xFFFFFF, 1}, {0xFFFFFF, 1}, {0xFFFFFF, 1}, {0xFFFFFF, 1}}}},
    {"mark", {{{0xFFE45C, 1}, {0xFFE45C, 1}, {0xFFE45C, 1}, {0xFFE45C, 1}}}},
    {"onMark", {{{0x1F2430, 1}, {0x1F2430, 1}, {0x000000, 1}, {0x000000, 1}}}},
    {"markEdge", {{{0xE6C200, 1}, {0xFFE45C, 1}, {0x000000, 1}, {0xFFFFFF, 1}}}},
};

TEST(Palette, GivesEveryTokenItsColourInEveryAppearanceInTableOrder) {
  // Has to stop the test on a mismatch, since the loop indexes rows up to tokenCount and would
  // read past the end of a shorter table.
  ASSERT_EQ(std::size(rows), tokenCount);
  for (std::size_t position = 0; position < tokenCount; ++position) {
    const Row& row = rows[position];
    // Pairing by position and not by name makes the test fail when a token is moved without its
    // row.
    const Token token = allTokens()[position];
    EXPECT_EQ(rawValue(token), row.token);
    EXPECT_EQ(tokenFromRawValue(row.token), token);
    for (const Appearance appearance : allAppearances) {
      const ColorValue expected = row.values[static_cast<std::size_t>(rawValue(appearance))];
      EXPECT_EQ(variants(token).value(appearance), expected) << row.token << " " << rawValue(appearance);
      // Asked separately from variants because, of the two, only colorValue follows an adopted
      // identity mark; with none adopted, both give the table's colour.
      EXPECT_EQ(colorValue(token, appearance), expected) << row.token << " " << rawValue(appearance);
    }
  }
}

// A tint keeps the hex and multiplies the alpha by 0.10 in the light appearances and by 0.16 in
// the dark ones. The scrim has alpha 0.6 in high-contrast dark, so its tint has 0.6 × 0.16 =
// 0.096; the dark hairline gives 0.12 × 0.16 = 0.0192.
TEST(Palette, TintsMultiplyTheTableAlphaByTheAppearancesOpacity) {
  struct Case {
    Token token;
    Appearance appearance;
    ColorValue tint;
  };
  const Case cases[] = {
      {Token::captureScrim, Appearance::light, {0x1F2430, 0.04}},
      {Token::captureScrim, Appearance::dark, {0x000000, 0.08}},
      {Token::captureScrim, Appearance::highContrastLight, {0x000000, 0.06}},
      {Token::captureScrim, Appearance::highContrastDark, {0x000000, 0.096}},
      {Token::hairline, Appearance::dark, {0xFFFFFF, 0.0192}},
      {Token::accent, Appearance::light, {0x3F5C9A, 0.10}},
      {Token::accent, Appearance::highContrastDark, {0xBDD0FA, 0.16}},
  };
  for (const Case& c : cases) {
    const ColorValue tint = tintValue(c.token, c.appearance);
    EXPECT_EQ(tint.hex, c.tint.hex) << rawValue(c.token);
    // A product of doubles such as 0.6 × 0.16 need not equal the written decimal bit for bit,
    // hence the tolerance.
    EXPECT_NEAR(tint.alpha, c.tint.alpha, 1e-12) << rawValue(c.token) << " " << rawValue(c.appearance);
    EXPECT_EQ(tintVariants(c.token).value(c.appearance), tint);
  }
  EXPECT_EQ(tintOpacity(Appearance::highContrastLight), 0.10);
  EXPECT_EQ(tintOpacity(Appearance::highContrastDark), 0.16);
}

TEST(Palette, RawValuesMatchExactly) {
  EXPECT_EQ(tokenFromRawValue("onMark"), Token::onMark);
  // Near misses give no token: a change of case, a trailing space or an added dot is enough to
  // fail the lookup.
  for (const char* other : {"OnMark", "", "onmark", "onMark ", "mark.edge"}) {
    EXPECT_EQ(tokenFromRawValue(other), std::nullopt) << other;
  }
  for (const int raw : {0, 1, 2, 3}) EXPECT_EQ(rawValue(*appearanceFromRawValue(raw)), raw);
  // -1 and 4 lie just outside the valid range of 0 to 3.
  for (const int raw : {-1, 4, 100}) EXPECT_EQ(appearanceFromRawValue(raw), std::nullopt) << raw;
}

TEST(Palette, ClassifiesAppearances) {
  struct Case {
    Appearance appearance;
    bool dark;
    bool highContrast;
    Appearance standard;
  };
  const Case cases[] = {
      {Appearance::light, false, false, Appearance::light},
      {Appearance::dark, true, false, Appearance::dark},
      {Appearance::highContrastLight, false, true, Appearance::light},
      {Appearance::highContrastDark, true, true, Appearance::dark},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isDark(c.appearance), c.dark);
    EXPECT_EQ(isHighContrast(c.appearance), c.highContrast);
    // Dropping the contrast keeps the darkness, so high-contrast dark becomes dark, and a standard
    // appearance maps to itself.
    EXPECT_EQ(standard(c.appearance), c.standard);
    EXPECT_EQ(appearance(DesktopAppearance{c.dark, c.highContrast, false}), c.appearance);
    // Repeats the check with the third setting on, which must not affect the choice.
    EXPECT_EQ(appearance(DesktopAppearance{c.dark, c.highContrast, true}), c.appearance);
  }
}

}  // namespace
}  // namespace quorvel::Palette
