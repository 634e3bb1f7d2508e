/*
 * Checks how a keyboard shortcut, a key code with a set of modifier bits, is judged, named, stored
 * and encoded. Naming tries fixed key codes first, then asks a keyboard layout for a character,
 * and falls back to the bare code when neither gives something printable. The layout is passed in,
 * so a test can substitute its own characters. Reading stored settings answers bad input with
 * nullopt, while reading JSON throws.
 */
#include "CaptureBar/Keys/AnsiKeyLabels.h"
#include "CaptureBar/Keys/HotKeyName.h"
#include "CaptureBar/Keys/KeyCombination.h"
#include "CaptureBar/Keys/KeyName.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvel {
namespace {

using Modifiers = KeyCombination::Modifiers;

// A keyboard layout that types what the test says.
class FixedKeyLabels final : public KeyLabelling {
 public:
  explicit FixedKeyLabels(std::map<std::uint32_t, std::string> characters) : characters_(std::move(characters)) {}
  std::optional<std::string> character(std::uint32_t keyCode) const override {
    const auto found = characters_.find(keyCode);
    // A key that isn't in the map gives nullopt, which differs from a key mapped to an empty text;
    // the tests below use both.
    if (found == characters_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::uint32_t, std::string> characters_;
};

TEST(KeyCombination, DefaultsAreControlShiftFiveAndControlShiftS) {
  // Modifiers 10 is control (8) plus shift (2), and 23 is the key labelled 5.
  EXPECT_EQ(KeyCombination::captureBarDefault, (KeyCombination{23, Modifiers{10}}));
  EXPECT_EQ(KeyCombination::searchDefault, (KeyCombination{1, Modifiers{10}}));
  EXPECT_EQ(KeyCombination::standard(HotKeyName::captureBar()), KeyCombination::captureBarDefault);
  EXPECT_EQ(KeyCombination::standard(HotKeyName::search()), KeyCombination::searchDefault);
  EXPECT_EQ(KeyCombination::standard(HotKeyName{"other"}), std::nullopt);
}

// What a combination misses of the rule names the part of it the person has to add.
TEST(KeyCombination, GlobalShortcutsNeedControlOrCommandAndAnotherModifier) {
  using Missing = KeyCombination::Missing;
  struct Case {
    Modifiers modifiers;
    std::optional<Missing> missing;
  };
  // The rule asks for control or command together with a second modifier of the four. Bits outside
  // the four count for nothing: 0x18 is control (0x08) plus an unknown 0x10, so it still lacks
  // another modifier, and 0x30 is treated like an empty set.
  const std::vector<Case> cases{
      {Modifiers::control | Modifiers::shift, std::nullopt},
      {Modifiers::command | Modifiers::option, std::nullopt},
      {Modifiers::command | Modifiers::control, std::nullopt},
      {Modifiers::command | Modifiers::shift | Modifiers::option | Modifiers::control, std::nullopt},
      {Modifiers::command, Missing::anotherModifier},
      {Modifiers::control, Missing::anotherModifier},
      {Modifiers{0x18}, Missing::anotherModifier},  // control and a bit outside the four
      {Modifiers::option, Missing::controlOrCommand},
      {Modifiers::shift | Modifiers::option, Missing::controlOrCommand},
      {Modifiers{}, Missing::everyModifier},
      {Modifiers{0x30}, Missing::everyModifier},  // only bits outside the four
  };
  for (const Case& c : cases) {
    const KeyCombination combination{7, c.modifiers};
    // The cast makes the message show a number, since a byte-sized value would be streamed as a
    // character.
    EXPECT_EQ(combination.missingForGlobalShortcut(), c.missing) << int(c.modifiers.rawValue);
    EXPECT_EQ(combination.isUsableAsGlobalShortcut(), !c.missing) << int(c.modifiers.rawValue);
  }
}

TEST(KeyCombination, ModifierSymbolsComeInAFixedOrder) {
  // Shift is printed before command although it is combined second; the order belongs to the
  // symbols, not to the caller.
  EXPECT_EQ((KeyCombination{0, Modifiers::command | Modifiers::shift}.modifierSymbols()), "⇧⌘");
  EXPECT_EQ((KeyCombination{0, Modifiers{15}}.modifierSymbols()), "⌃⌥⇧⌘");
  EXPECT_EQ((KeyCombination{0, Modifiers{}}.modifierSymbols()), "");
}

TEST(KeyCombination, ModifiersBehaveAsASetKeepingUnknownBits) {
  // Bits without a name survive: 0x30 with shift (0x02) becomes 0x32, and they go only when
  // removed explicitly. contains asks for every bit of its argument, so shift alone doesn't
  // satisfy shift with option.
  Modifiers modifiers{0x30};
  modifiers.insert(Modifiers::shift);
  EXPECT_EQ(modifiers.rawValue, 0x32);
  EXPECT_TRUE(modifiers.contains(Modifiers::shift));
  EXPECT_FALSE(modifiers.contains(Modifiers::shift | Modifiers::option));
  modifiers.remove(Modifiers{0x30});
  EXPECT_EQ(modifiers, Modifiers::shift);
  EXPECT_EQ((Modifiers::shift ^ (Modifiers::shift | Modifiers::control)), Modifiers::control);
  EXPECT_TRUE((Modifiers::shift & Modifiers::control).isEmpty());
}

TEST(KeyName, NamesKeysByCodeBeforeAskingTheLayout) {
  const AnsiKeyLabels ansi;
  struct Case {
    std::uint32_t keyCode;
    KeyName expected;
  };
  // Space, return, the arrows and the function keys are settled by code alone. Code 0 is typed as
  // "a" and shown as "A". Codes 10 and 70000 have no label in this layout, so the name carries the
  // code itself.
  const std::vector<Case> cases{
      {49, {KeyName::Named{NamedKey::space}}},
      {36, {KeyName::Named{NamedKey::returnKey}}},
      {125, {KeyName::Named{NamedKey::downArrow}}},
      {108, {KeyName::Named{NamedKey::print}}},
      {122, {KeyName::Function{1}}},
      {90, {KeyName::Function{20}}},
      {0, {KeyName::Character{"A"}}},
      {23, {KeyName::Character{"5"}}},
      {42, {KeyName::Character{"\\"}}},
      {10, {KeyName::Unknown{10}}},
      {70000, {KeyName::Unknown{70000}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ((KeyCombination{c.keyCode, Modifiers{}}.keyName(ansi)), c.expected) << c.keyCode;

  // Whatever the layout says about a named key.
  EXPECT_EQ(KeyName::of(49, FixedKeyLabels({{49, "x"}})), (KeyName{KeyName::Named{NamedKey::space}}));
}

TEST(KeyName, UsesTheLayoutsCharacterOnlyWhenItIsPrintable) {
  struct Case {
    const char* what;
    std::string typed;
    KeyName expected;
  };
  // Trimming covers Unicode white space such as U+00A0 and U+3000, not just ASCII. Upper-casing
  // can lengthen the text, ß to SS, so a name may hold more than one letter. A single control
  // character spoils the whole text: "a\x01" isn't reduced to "A". The byte 0xFF can't occur in
  // UTF-8, so that text is refused too.
  const std::vector<Case> cases{
      {"trimmed and upper-cased", " é\n", {KeyName::Character{"É"}}},
      {"full upper-case mapping", "ß", {KeyName::Character{"SS"}}},
      {"no-break space is white space", "\u00A0q\u3000", {KeyName::Character{"Q"}}},
      {"only white space", " \t\u2028", {KeyName::Unknown{3}}},
      {"empty", "", {KeyName::Unknown{3}}},
      {"control character", "a\x01", {KeyName::Unknown{3}}},
      {"format character", "\u200B", {KeyName::Unknown{3}}},
      {"malformed text", "\xFF", {KeyName::Unknown{3}}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyName::of(3, FixedKeyLabels({{3, c.typed}})), c.expected) << c.what;
  EXPECT_EQ(KeyName::of(3, FixedKeyLabels({})), (KeyName{KeyName::Unknown{3}}));
}

TEST(AnsiKeyLabels, HoldsTheUnshiftedCharactersOfAUsKeyboard) {
  const AnsiKeyLabels ansi;
  const std::map<std::uint32_t, std::string> samples{{0, "a"},  {24, "="}, {27, "-"}, {30, "]"},
                                                     {39, "'"}, {43, ","}, {47, "."}, {50, "`"}};
  for (const auto& [code, character] : samples) EXPECT_EQ(ansi.character(code), character) << code;
  // Counting over a wider range of codes catches extra or lost entries that the samples would
  // miss.
  int held = 0;
  for (std::uint32_t code = 0; code < 200; ++code) {
    if (ansi.character(code)) ++held;
  }
  EXPECT_EQ(held, 47);
  for (std::uint32_t code : {10u, 36u, 48u, 49u, 51u}) EXPECT_EQ(ansi.character(code), std::nullopt) << code;
}

TEST(KeyCombination, StoredShortcutsNeedTwoIntegersInRange) {
  EXPECT_EQ(KeyCombination::StoredKey::keyCode(HotKeyName::captureBar()), "shortcut.captureBar.keyCode");
  EXPECT_EQ(KeyCombination::StoredKey::modifiers(HotKeyName::search()), "shortcut.search.modifiers");

  using Stored = std::optional<SettingsValue>;
  struct Case {
    const char* what;
    Stored keyCode;
    Stored modifiers;
    std::optional<KeyCombination> expected;
  };
  // Each value spells out its type because fromStored goes by the type as well as the number: 23.0
  // is refused although it equals 23. The limits are 65535 and 15. Masking would be wrong for -6,
  // whose low four bits are 10, the default's modifiers. Zero for both is accepted here even
  // though it could not serve as a global shortcut.
  const std::vector<Case> cases{
      {"capture bar default", std::int64_t{23}, std::int64_t{10}, KeyCombination::captureBarDefault},
      {"largest values", std::int64_t{65535}, std::int64_t{15}, KeyCombination{65535, Modifiers{15}}},
      {"smallest values", std::int64_t{0}, std::int64_t{0}, KeyCombination{0, Modifiers{}}},
      {"key code too large", std::int64_t{70000}, std::int64_t{10}, std::nullopt},
      {"negative key code", std::int64_t{-1}, std::int64_t{10}, std::nullopt},
      {"modifiers 16", std::int64_t{23}, std::int64_t{16}, std::nullopt},
      {"negative modifiers", std::int64_t{23}, std::int64_t{-6}, std::nullopt},
      {"modifiers missing", std::int64_t{23}, std::nullopt, std::nullopt},
      {"key code missing", std::nullopt, std::int64_t{10}, std::nullopt},
      {"key code as a double", 23.0, std::int64_t{10}, std::nullopt},
      {"modifiers as a text", std::int64_t{23}, std::string("10"), std::nullopt},
      {"modifiers as a Boolean", std::int64_t{23}, true, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyCombination::fromStored(c.keyCode, c.modifiers), c.expected) << c.what;
}

TEST(KeyCombination, CodesAsAKeyedRecord) {
  const KeyCombination combination{23, Modifiers{10}};
  const nlohmann::json encoded = combination;
  EXPECT_EQ(encoded, nlohmann::json::parse(R"({"keyCode":23,"modifiers":10})"));
  EXPECT_EQ(nlohmann::json::parse(R"({"keyCode":23,"modifiers":10,"extra":"x"})").get<KeyCombination>(), combination);
  // Unknown keys are ignored, but both known ones must be present as integers in range; 256 must
  // not wrap round to 0.
  for (const char* text : {R"({"keyCode":23})", R"({"keyCode":-1,"modifiers":10})", R"({"keyCode":23,"modifiers":256})",
                           R"({"keyCode":"23","modifiers":10})", R"({"keyCode":23,"modifiers":1.5})"}) {
    EXPECT_THROW(nlohmann::json::parse(text).get<KeyCombination>(), nlohmann::json::exception) << text;
  }
  // A shortcut's name is encoded as bare text, not as a record with a member inside.
  EXPECT_EQ(nlohmann::json(HotKeyName::search()), "search");
  EXPECT_EQ(nlohmann::json("captureBar").get<HotKeyName>(), HotKeyName::captureBar());
  EXPECT_THROW(nlohmann::json(5).get<HotKeyName>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace quorvel
