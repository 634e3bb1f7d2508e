/*
 * Follows a text from make(), which builds the key from a fixed part and the argument types,
 * through inLocale() to resolved(), which finds the wording, picks a plural form and fills in the
 * arguments. The tests share a Probe table added once in four locales with different sets of keys,
 * so each missing key exercises the fallback. Refused additions must leave that table as it was.
 */
#include "ProductUI/Models/Texts/LocalizedText.h"

#include <gtest/gtest.h>

#include "ProductUI/Models/Texts/TextLocale.h"
#include "ProductUI/Models/Texts/TextTables.h"

namespace quorvel {
namespace {

class LocalizedTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(TextTables::add("Probe", "en", R"({
      "probe.plain": "Plain",
      "probe.items %lld": {"one": "%lld item", "other": "%lld items"},
      "probe.named %@ %lld": {"one": "%@: one file", "other": "%@: %lld files"},
      "probe.onlyEnglish": "English"
    })"));
    ASSERT_TRUE(TextTables::add("Probe", "de", R"({
      "probe.plain": "Schlicht",
      "probe.items %lld": {"one": "%lld Eintrag", "other": "%lld Einträge"}
    })"));
    // The json delimiter is needed because the text itself contains )" after CH, which would end a
    // plain raw string early.
    ASSERT_TRUE(TextTables::add("Probe", "de_CH", R"json({"probe.plain": "Schlicht (CH)"})json"));
    ASSERT_TRUE(TextTables::add("Probe", "pl", R"({
      "probe.items %lld": {"one": "%lld plik", "few": "%lld pliki", "many": "%lld plików", "other": "%lld pliku"}
    })"));
  }

  static std::string resolved(std::string_view fixedKey, std::vector<TextArgument> arguments, std::string locale) {
    return LocalizedText::make("Probe", fixedKey, std::move(arguments)).inLocale(std::move(locale)).resolved();
  }
};

TEST_F(LocalizedTextTest, BuildsTheKeyFromItsFixedPartAndArgumentTypes) {
  // An empty string and a negative number still give %@ and %lld: the key depends on the types of
  // the arguments, not their values.
  const auto text = LocalizedText::make("Probe", "probe.named", {std::string(), std::int64_t{-4}});
  EXPECT_EQ(text.key, "probe.named %@ %lld");
  EXPECT_EQ(text.table, "Probe");
  EXPECT_EQ(text.locale, TextLocale::current());
  EXPECT_EQ(text, LocalizedText::make("Probe", "probe.named", {std::string(), std::int64_t{-4}}));
  EXPECT_NE(text, LocalizedText::make("Probe", "probe.named", {std::string(" "), std::int64_t{-4}}));
}

TEST_F(LocalizedTextTest, ChoosesThePluralFormByTheFirstCount) {
  const std::vector<std::pair<std::int64_t, std::string>> english{{1, "1 item"}, {0, "0 items"}, {2, "2 items"}};
  for (const auto& [count, expected] : english) EXPECT_EQ(resolved("probe.items", {count}, "en_US"), expected);
  // The count is the second argument here, so the form follows the first integer, not the first
  // argument.
  EXPECT_EQ(resolved("probe.named", {std::string("Docs"), std::int64_t{1}}, "en"), "Docs: one file");
  const std::vector<std::pair<std::int64_t, std::string>> polish{
      {1, "1 plik"}, {3, "3 pliki"}, {5, "5 plików"}, {22, "22 pliki"}};
  // Polish needs more than singular and plural: 3 and 22 take "few", 5 takes "many".
  for (const auto& [count, expected] : polish) EXPECT_EQ(resolved("probe.items", {count}, "pl_PL"), expected);
}

TEST_F(LocalizedTextTest, FallsBackThroughTheLanguageToEnglishThenTheKey) {
  EXPECT_EQ(resolved("probe.plain", {}, "de_CH"), "Schlicht (CH)");
  EXPECT_EQ(resolved("probe.plain", {}, "de_AT"), "Schlicht");
  // Fallback works key by key: de_CH has a table but lacks this key, so de supplies it.
  EXPECT_EQ(resolved("probe.items", {std::int64_t{2}}, "de_CH"), "2 Einträge");
  EXPECT_EQ(resolved("probe.onlyEnglish", {}, "de_DE"), "English");
  EXPECT_EQ(resolved("probe.plain", {}, "xx_YY"), "Plain");
  EXPECT_EQ(resolved("probe.plain", {}, ""), "Plain");
  // With no wording anywhere, the key itself serves as the pattern and its %lld is filled with 7.
  EXPECT_EQ(resolved("probe.absent", {std::int64_t{7}}, "de"), "probe.absent 7");
}

TEST_F(LocalizedTextTest, ReadsTheTableItNames) {
  const LocalizedText elsewhere{"probe.plain", "Elsewhere", "en", {}};
  EXPECT_EQ(elsewhere.resolved(), "probe.plain");
}

TEST_F(LocalizedTextTest, TablesRefuseWhatIsNoWording) {
  // In turn: no object, a number as wording, forms without "other", an unknown category, a form
  // that is no string, and broken JSON.
  for (const char* json : {"[]", "{\"a\": 1}", "{\"a\": {\"one\": \"x\"}}",
                           "{\"a\": {\"single\": \"x\", \"other\": \"y\"}}", "{\"a\": {\"other\": 2}}", "{"}) {
    EXPECT_FALSE(TextTables::add("Probe", "en", json).has_value()) << json;
  }
  EXPECT_EQ(resolved("probe.plain", {}, "en"), "Plain");
}

}  // namespace
}  // namespace quorvel
