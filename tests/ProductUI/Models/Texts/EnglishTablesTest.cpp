// Checks every English table against the getters that read it: keys, placeholders and wording.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>

#include "GetterCalls.h"
#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Models/Texts/TextPattern.h"
#include "ProductUI/Models/Texts/TextTables.h"

namespace quorvel {
namespace {

using TextPattern::Placeholder;
using TextPattern::PlaceholderType;

// The arguments a key announces: one placeholder after each blank.
std::vector<PlaceholderType> keyArguments(const std::string& key) {
  // Each piece after a blank becomes one type in order, so "probe.named %@ %lld" gives text,
  // integer. Any token other than %lld counts as text here; it is the keyShape check that turns
  // odd tokens away.
  std::vector<PlaceholderType> types;
  std::size_t blank = key.find(' ');
  while (blank != std::string::npos) {
    const std::size_t next = key.find(' ', blank + 1);
    // The last token has no blank behind it and runs to the end of the key; for the others the
    // length leaves out the blanks on both sides.
    const std::string token = key.substr(blank + 1, next == std::string::npos ? std::string::npos : next - blank - 1);
    types.push_back(token == "%lld" ? PlaceholderType::integer : PlaceholderType::text);
    blank = next;
  }
  return types;
}

// Gives plain and plural wordings one shape, so the checks need a single loop. A plain wording
// becomes one form with an empty category; with plural forms, the text field is not looked at.
std::vector<std::pair<std::string, std::string>> forms(const TextTables::Wording& wording) {
  if (wording.pluralForms.empty()) return {{"", wording.text}};
  return {wording.pluralForms.begin(), wording.pluralForms.end()};
}

std::set<std::string> tablesOfCalls() {
  std::set<std::string> names;
  for (const auto& call : GetterCalls::all()) names.insert(call.table);
  return names;
}

// Compares whole values, so table, key, locale and arguments must all agree with what is written
// beside the call.
TEST(GetterCalls, GiveTheirTableKeyAndArgumentsInTheCurrentLocale) {
  for (const auto& call : GetterCalls::all()) {
    const LocalizedText expected{call.key, call.table, TextLocale::current(), call.arguments};
    EXPECT_EQ(call.made, expected) << call.key;
  }
}

class EnglishTable : public ::testing::TestWithParam<std::string> {};

TEST_P(EnglishTable, HoldsExactlyTheKeysItsGettersGive) {
  const auto table = TextTables::table(GetParam(), "en");
  if (!table) GTEST_SKIP() << "no English table " << GetParam() << " in this build";
  std::set<std::string> made;
  for (const auto& call : GetterCalls::all()) {
    // Several calls may give the same key, for example with different arguments, so the keys are
    // gathered in a set.
    if (call.table == GetParam()) made.insert(call.key);
  }
  std::set<std::string> worded;
  for (const auto& [key, wording] : *table) worded.insert(key);
  std::vector<std::string> unworded;
  // set_difference needs sorted ranges, which std::set provides. This call finds keys that getters
  // give but the table lacks; the one below finds the reverse.
  std::ranges::set_difference(made, worded, std::back_inserter(unworded));
  std::vector<std::string> unused;
  std::ranges::set_difference(worded, made, std::back_inserter(unused));
  EXPECT_TRUE(unworded.empty()) << "getters give keys the table lacks: " << ::testing::PrintToString(unworded);
  EXPECT_TRUE(unused.empty()) << "no getter gives: " << ::testing::PrintToString(unused);
}

// GoogleTest evaluates the generator when it is initialised in main, after the global
// initialisers, so calls added by other test files are already in the list.
INSTANTIATE_TEST_SUITE_P(Tables, EnglishTable, ::testing::ValuesIn(tablesOfCalls()));
// With no calls added there are no parameters, which GoogleTest would otherwise report as a
// failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EnglishTable);

// Keys are dotted lower camel case (a part may be a number, as in "help.shots.1"), begin with their
// table's word, and every form of a wording takes exactly the arguments its key announces.
TEST(EnglishTables, WordingsTakeTheArgumentsTheirKeysAnnounce) {
  // regex_match needs the whole key to fit, so "help.shots.1 %lld" passes, while a doubled blank
  // or a token such as %d fails.
  const std::regex keyShape(R"([a-z][A-Za-z0-9]*(\.[a-z0-9][A-Za-z0-9]*)*( %(lld|@))*)");
  for (const auto& name : TextTables::names("en")) {
    const auto table = TextTables::table(name, "en");
    for (const auto& [key, wording] : *table) {
      EXPECT_TRUE(std::regex_match(key, keyShape)) << name << ": " << key;
      const auto types = keyArguments(key);
      // A plural form is chosen by an integer argument, so a key with forms must announce at least
      // one %lld.
      if (!wording.pluralForms.empty()) {
        EXPECT_TRUE(std::ranges::find(types, PlaceholderType::integer) != types.end())
            << name << ": plural forms without a count: " << key;
      }
      for (const auto& [category, text] : forms(wording)) {
        const auto used = TextPattern::placeholders(text);
        // ASSERT ends the test here because the loop below reads *used; the one in the loop
        // likewise guards the index into types.
        ASSERT_TRUE(used.has_value()) << name << ": " << key << " " << category << ": " << used.error();
        std::set<std::size_t> seen;
        for (const auto& placeholder : *used) {
          ASSERT_LT(placeholder.argument, types.size()) << name << ": " << key << " " << category;
          EXPECT_EQ(placeholder.type, types[placeholder.argument]) << name << ": " << key << " " << category;
          seen.insert(placeholder.argument);
        }
        // seen holds distinct arguments, so using one twice is fine but leaving one out is not. A
        // "one" form must therefore contain the count's placeholder too.
        EXPECT_EQ(seen.size(), types.size()) << name << ": an argument is left out: " << key << " " << category;
      }
    }
  }
}

// Two tables hold keys under several words; any other table uses its own name with the first
// letter lowered, so "Probe" would need "probe.". The dot keeps a longer word such as "probes"
// from matching.
bool beginsWithItsTableWord(const std::string& table, const std::string& key) {
  std::vector<std::string> prefixes;
  if (table == "Shell") {
    prefixes = {"shell.", "welcome.", "help.", "settings."};
  } else if (table == "Localizable") {
    prefixes = {"transcript.", "transcription."};
  } else {
    std::string word = table;
    // std::tolower is undefined for negative values, which a plain char may hold, hence the cast
    // to unsigned char.
    word[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[0])));
    prefixes = {word + "."};
  }
  return std::ranges::any_of(prefixes, [&key](const std::string& prefix) { return key.starts_with(prefix); });
}

// Wording for this desktop: no word of another system's desktop, no blank text, no stray blanks.
TEST(EnglishTables, AreWordedForThisDesktop) {
  // The \b pair limits the names to whole words in this exact case: "Option" is caught, "option"
  // and "Optional" are not. The key symbols stand outside it because they are not word characters.
  const std::regex excluded(
      R"(\b(Mac|macOS|Finder|Dock|Spotlight|iCloud|Quick Look|System Settings|System Preferences|Command|Cmd|Option|Return)\b|⌘|⌥|⌃)");
  for (const auto& name : TextTables::names("en")) {
    const auto table = TextTables::table(name, "en");
    for (const auto& [key, wording] : *table) {
      EXPECT_TRUE(beginsWithItsTableWord(name, key)) << name << ": " << key;
      for (const auto& [category, text] : forms(wording)) {
        EXPECT_FALSE(text.empty()) << name << ": " << key << " " << category;
        EXPECT_FALSE(std::regex_search(text, excluded)) << name << ": " << key << ": " << text;
        // The expectation above reports an empty text without stopping, so emptiness is tested
        // again before back() and front().
        EXPECT_FALSE(!text.empty() && (text.back() == ' ' || text.front() == ' '))
            << name << ": blank at an end: " << key;
      }
    }
  }
}

}  // namespace
}  // namespace quorvel
