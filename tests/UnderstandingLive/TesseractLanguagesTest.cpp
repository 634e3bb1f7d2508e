/*
 * Checks how language tags become Tesseract data names, alone and joined into one list.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UnderstandingLive/TesseractLanguages.h"

namespace quorvel {
namespace {

TEST(TesseractLanguagesTest, NamesTheDataOfALanguageTag) {
  struct Case {
    const char* tag;
    std::optional<std::string> expected;
  };
  // For Chinese the script decides before the region: "zh-Hans-HK" is simplified, while "zh-TW",
  // having no script, goes by its region.
  for (const Case& c : {Case{"en-US", "eng"}, Case{"en", "eng"}, Case{"DE_de", "deu"}, Case{"pt-BR", "por"},
                        Case{"zh-Hans-CN", "chi_sim"}, Case{"zh-TW", "chi_tra"}, Case{"zh-Hant", "chi_tra"},
                        Case{"zh-Hans-HK", "chi_sim"}, Case{"tlh", std::nullopt}, Case{"", std::nullopt}}) {
    EXPECT_EQ(TesseractLanguages::dataName(c.tag), c.expected) << c.tag;
  }
}

TEST(TesseractLanguagesTest, JoinsTheDataNamesInOrderWithoutRepeats) {
  // "en-US" and "en-GB" both give "eng", which is kept once, at its first place.
  EXPECT_EQ(TesseractLanguages::joined({"de-DE", "en-US", "en-GB", "fr"}), "deu+eng+fra");
  // With no known language left, the list falls back to English.
  EXPECT_EQ(TesseractLanguages::joined({"tlh"}), "eng");
  EXPECT_EQ(TesseractLanguages::joined({}), "eng");
}

}  // namespace
}  // namespace quorvel
