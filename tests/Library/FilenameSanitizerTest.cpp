/*
 * Checks the cleaning of single file names: characters are replaced, dropped or collapsed
 * according to the policy, an optional extension is cleaned and joined, and the result is cut to a
 * byte limit. Tables of exact results come first, then cuts at the limit, then a sweep over
 * awkward names that checks only the rules a result must keep. The pieces that can be called
 * alone, such as truncated and cleanedExtension, have their own tests, and the last test fixes how
 * a policy is written as text and as JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Library/FilenameSanitizer.h"

namespace quorvel {
namespace {

using namespace std::string_literals;

constexpr auto portable = SanitizationPolicy::portable;
constexpr auto lenient = SanitizationPolicy::lenient;

// An absent extension and one that cleans away to nothing, such as "...", both leave the name
// without a final dot.
struct SanitizeCase {
  std::string name;
  SanitizationPolicy policy;
  std::optional<std::string> extension;
  std::string expected;
};

TEST(FilenameSanitizer, SanitizesNamesAndExtensions) {
  // Runs of white space, including U+0085, shrink to one space and vanish at the ends, while other
  // control characters become underscores and direction marks are removed. Each invalid byte gives
  // its own underscore, so "a\xFF\xC3z" becomes "a__z". The s suffix keeps the text after an
  // embedded NUL, and the split literals stop a following letter from being read as a hex digit.
  // An extension is appended even if the name already ends in it.
  const std::vector<SanitizeCase> cases = {
      {"", portable, std::nullopt, "_"},
      {"    ", portable, std::nullopt, "_"},
      {". . .", portable, std::nullopt, "_"},
      {"...", portable, std::nullopt, "_"},
      {".", lenient, std::nullopt, "_"},
      {"..", lenient, std::nullopt, "_"},
      {"/", lenient, std::nullopt, "_"},
      {"a/b:c", portable, std::nullopt, "a_b_c"},
      {"a/b:c", lenient, std::nullopt, "a_b_c"},
      {"a*b?", portable, std::nullopt, "a_b_"},
      {"a*b?", lenient, std::nullopt, "a*b?"},
      {"\\\"<>|", portable, std::nullopt, "_____"},
      {" \tone\n\n\ttwo\r\n three\f\v ", portable, std::nullopt, "one two three"},
      {"a\u202Eb\u200Ec\u2066d", portable, std::nullopt, "abcd"},
      {"a\0b"s, lenient, std::nullopt, "a_b"},
      {"a\x1B"
       "b\x7F"
       "c\u0085d",
       lenient, std::nullopt, "a_b_c d"},
      {"a\u00A0\u3000b", lenient, std::nullopt, "a b"},
      {"a\u0378b\uFFFF", lenient, std::nullopt, "a_b_"},
      {"a\xFF\xC3z", lenient, std::nullopt, "a__z"},
      {"e\u0301t\u0065\u0301", lenient, std::nullopt, "\u00E9t\u00E9"},
      {"report.", portable, std::nullopt, "report"},
      {"report . ", portable, std::nullopt, "report"},
      {".hidden", portable, std::nullopt, "_hidden"},
      {"..x", portable, std::nullopt, "_.x"},
      {"CON", portable, std::nullopt, "_CON"},
      {"nul.txt", portable, std::nullopt, "_nul.txt"},
      {"COM\u00B9", portable, std::nullopt, "_COM\u00B9"},
      {"COM10", portable, std::nullopt, "COM10"},
      {"CON", lenient, std::nullopt, "CON"},
      {"con", portable, "txt", "_con.txt"},
      {"clip", portable, "mov", "clip.mov"},
      {"clip", portable, ".mov", "clip.mov"},
      {"clip", portable, " m o v ", "clip.mov"},
      {"clip", portable, "...", "clip"},
      {"clip", portable, "", "clip"},
      {"clip", portable, "MOV", "clip.MOV"},
      {"clip", portable, "tar.gz", "clip.tar.gz"},
      {"clip", portable, "m/v.", "clip.m_v"},
      {"clip.mov", portable, "mov", "clip.mov.mov"},
      {"", portable, "mov", "_.mov"},
  };
  for (const auto& [name, policy, extension, expected] : cases) {
    EXPECT_EQ(FilenameSanitizer::sanitize(name, policy, FilenameSanitizer::defaultMaximumUTF8Bytes, extension),
              expected)
        << "name \"" << name << "\" policy " << toString(policy);
  }
}

TEST(FilenameSanitizer, FitsTheByteLimitWithoutSplittingCharacters) {
  const std::string longName(300, 'a');
  // ".mov" takes four of the 255 bytes and leaves 251 for the stem.
  EXPECT_EQ(FilenameSanitizer::sanitize(longName, portable, 255, "mov"), std::string(251, 'a') + ".mov");

  std::string faces;
  for (int i = 0; i < 100; ++i) faces += "\U0001F600";
  std::string expectedFaces;
  // Each face takes four bytes, so 62 of them fill 248 of the 251 available; the three bytes left
  // cannot hold another.
  for (int i = 0; i < 62; ++i) expectedFaces += "\U0001F600";
  EXPECT_EQ(FilenameSanitizer::sanitize(faces, portable, 255, "mov"), expectedFaces + ".mov");

  // "x" with a combining accent has no precomposed form: three bytes that stay together.
  std::string accented;
  for (int i = 0; i < 10; ++i) accented += "x\u0301";
  // Two accented letters take six bytes, and a third would need nine.
  EXPECT_EQ(FilenameSanitizer::sanitize(accented, portable, 8), "x\u0301x\u0301");

  // The underscore put before a device name counts against the limit: "_CON" is four bytes and
  // loses its last letter.
  EXPECT_EQ(FilenameSanitizer::sanitize("CON", portable, 3), "_CO");
  // A cut that exposes a trailing dot or space takes a further pass.
  EXPECT_EQ(FilenameSanitizer::sanitize("ab. c", portable, 4), "ab");
  // A first character wider than the budget leaves nothing of the stem but the replacement.
  EXPECT_EQ(FilenameSanitizer::sanitize("\u00E9t\u00E9", portable, 1), "_");
}

TEST(FilenameSanitizer, NeverShortensTheExtension) {
  const std::string extension(260, 'x');
  // The extension alone exceeds the limit, so the stem shrinks to one character and the result is
  // 262 bytes long. A caller that passes a long extension can therefore get a name above its
  // limit.
  EXPECT_EQ(FilenameSanitizer::sanitize("clip", portable, 255, extension), "c." + extension);
}

TEST(FilenameSanitizer, NoInputGivesASeparatorNulOrADotName) {
  // Besides plain separators and dots there are dots bared when direction marks are removed, an
  // overlong encoding of the slash, slash look-alikes, and characters that normalisation may
  // change or combine.
  const std::vector<std::string> names = {
      "/",      "//",      "\0"s,       "a/\0/b"s,      ".",
      "..",     "./..",    ". .",       "/..",          "\u200E.\u200E",
      "\t.",    ".\t.",    "\xC0\xAF",  "\xE2\x81\x84", "\u2215",
      "\u037E", ".\u0301", " /\u0338 ", "\uFE52\uFE52",
  };
  for (const std::string& name : names) {
    for (const SanitizationPolicy policy : allSanitizationPolicies) {
      // Limits of 1 and 2 force cuts in short names, so the rules must still hold after
      // truncation.
      for (const int limit : {1, 2, 255}) {
        // The name also serves as its own extension, since a separator could enter through that
        // part too.
        for (const auto& extension : {std::optional<std::string>(), std::optional("."s), std::optional(name)}) {
          const std::string result = FilenameSanitizer::sanitize(name, policy, limit, extension);
          EXPECT_FALSE(result.empty());
          EXPECT_EQ(result.find('/'), std::string::npos) << result;
          EXPECT_EQ(result.find('\0'), std::string::npos) << result;
          EXPECT_FALSE(result.starts_with('.')) << result;
          EXPECT_NE(result, "..");
        }
      }
    }
  }
}

TEST(FilenameSanitizer, RecognisesWindowsDeviceNames) {
  // Case is ignored, as is what follows the first dot and a space before it, and superscript
  // digits such as U+00B2 count as digits.
  for (const char* name : {"con", "Con.txt", "AUX .log", "lpt\u00B2", "nul.tar.gz", "lpt1.backup", "COM0", "prn"}) {
    EXPECT_TRUE(FilenameSanitizer::isWindowsDeviceName(name)) << name;
  }
  // The match covers the whole stem: a further digit, a leading space or an underscore makes it an
  // ordinary name, and so does the superscript four.
  for (const char* name : {"COM10", "CONSOLE", "_CON", "", " CON", "LPT\u2074", "NUL_"}) {
    EXPECT_FALSE(FilenameSanitizer::isWindowsDeviceName(name)) << name;
  }
  // Fixes the sizes of both sets, so adding or dropping an entry must be a deliberate change here
  // as well.
  EXPECT_EQ(FilenameSanitizer::windowsDeviceNames().size(), 30u);
  EXPECT_EQ(FilenameSanitizer::portableForbiddenCharacters.size(), 7u);
}

TEST(FilenameSanitizer, TruncatesToWholeCharacters) {
  EXPECT_EQ(FilenameSanitizer::truncated("abc", 3), "abc");
  EXPECT_EQ(FilenameSanitizer::truncated("abc", 2), "ab");
  EXPECT_EQ(FilenameSanitizer::truncated("a\u00E9", 2), "a");
  // Two regional indicators of four bytes each form one flag, so seven bytes hold none of it.
  EXPECT_EQ(FilenameSanitizer::truncated("\U0001F1E9\U0001F1EA", 7), "");
  // A negative limit acts like zero.
  EXPECT_EQ(FilenameSanitizer::truncated("abc", -1), "");
}

TEST(FilenameSanitizer, CleansExtensionsKeepingInnerDotsAndCase) {
  EXPECT_EQ(FilenameSanitizer::cleanedExtension("..tar.GZ", portable), "tar.GZ");
  // Spaces are removed throughout an extension, not collapsed as in a name, and trailing dots go
  // too.
  EXPECT_EQ(FilenameSanitizer::cleanedExtension("m p 4 . .", portable), "mp4");
  EXPECT_EQ(FilenameSanitizer::cleanedExtension("m?4", portable), "m_4");
  EXPECT_EQ(FilenameSanitizer::cleanedExtension("m?4", lenient), "m?4");
}

TEST(SanitizationPolicy, RawValuesAndCoding) {
  EXPECT_EQ(toString(SanitizationPolicy::portable), "portable");
  // The text form differs from the enumerator's name, so renaming the enumerator must leave this
  // string alone.
  EXPECT_EQ(toString(SanitizationPolicy::lenient), "macOS");
  EXPECT_EQ(sanitizationPolicyFromString("macOS"), SanitizationPolicy::lenient);
  EXPECT_EQ(sanitizationPolicyFromString("Portable"), std::nullopt);

  EXPECT_EQ(nlohmann::json(SanitizationPolicy::portable).dump(), "\"portable\"");
  EXPECT_EQ(nlohmann::json::parse("\"macOS\"").get<SanitizationPolicy>(), SanitizationPolicy::lenient);
  // An unknown word or a value of another type throws instead of quietly becoming some default
  // policy.
  EXPECT_THROW((void)nlohmann::json::parse("\"linux\"").get<SanitizationPolicy>(), nlohmann::json::exception);
  EXPECT_THROW((void)nlohmann::json::parse("1").get<SanitizationPolicy>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace quorvel
