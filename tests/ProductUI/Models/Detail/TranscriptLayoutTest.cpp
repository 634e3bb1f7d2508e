/*
 * Checks how recognised words are cut into transcript lines, how a playback time finds its word,
 * line or shown text, and how both are written out as text. Lines refer to words by index, so the
 * same word list must go along with them into the lookups and the output. Breaks depend on word
 * count, characters, sentence ends and pauses. Lookups give nothing when no entry applies, and
 * damaged times must never lead to an index outside the list.
 */
#include "ProductUI/Models/Detail/TranscriptLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ProductUI/Models/Detail/LibraryTextOutput.h"

namespace quorvel {
namespace {

// Words 0.2 s long, each starting right after the one before.
std::vector<TranscriptWord> spoken(const std::vector<std::string>& texts) {
  std::vector<TranscriptWord> words;
  // The size is read before the word is added, so the first word starts at 0, the second at 0.2.
  for (const auto& text : texts) words.push_back({text, static_cast<double>(words.size()) * 0.2, 0.2});
  return words;
}

std::vector<std::size_t> lineLengths(const std::vector<TranscriptLine>& lines) {
  std::vector<std::size_t> lengths;
  for (const auto& line : lines) lengths.push_back(line.endWord - line.firstWord);
  return lengths;
}

TEST(TranscriptLayoutLines, BreakAtSentencesLimitsAndPauses) {
  struct Case {
    std::string name;
    std::vector<TranscriptWord> words;
    std::vector<std::size_t> lengths;
  };
  std::vector<TranscriptWord> paused = spoken({"a", "b", "c"});
  // The later start also moves the end of "b" to 1.4. A pause of 1.0 s breaks the line and one of
  // 0.5 s does not, which gives lengths 1 and 2.
  paused[1].start = 1.2;  // 1.0 s after "a" ends
  paused[2].start = 1.9;  // 0.5 s after "b" ends
  const std::string ten(10, 'x');
  const std::string long85(85, 'y');
  // A sentence end closes a line after four words but not after one, so "Hello." does not stand
  // alone. Fourteen words are the most a line takes.
  const std::vector<Case> cases{
      {"none", {}, {}},
      {"one word", spoken({"one"}), {1}},
      {"a sentence end after one word", spoken({"Hello.", "How", "are"}), {3}},
      {"a sentence end after four words", spoken({"a", "b", "c", "d.", "Next"}), {4, 1}},
      {"a question after four words", spoken({"a", "b", "c", "d?", "Next"}), {4, 1}},
      {"an ellipsis after four words", spoken({"a", "b", "c", "d\u2026", "Next"}), {4, 1}},
      {"fifteen words", spoken(std::vector<std::string>(15, "w")), {14, 1}},
      // 8 × 10 + 7 blanks = 87 would pass 84: the eighth word opens a line.
      {"characters", spoken(std::vector<std::string>(8, ten)), {7, 1}},
      {"a word longer than a line", spoken({"a", long85, "b"}), {1, 1, 1}},
      {"pauses", paused, {1, 2}},
  };
  for (const auto& [name, words, lengths] : cases)
    EXPECT_EQ(lineLengths(TranscriptLayout::lines(words)), lengths) << name;
}

TEST(TranscriptLayoutLines, CountUserPerceivedCharacters) {
  // 41 family emoji (several code points each) and 41 letters with a combining accent: two words of 41
  // characters each, 83 with the blank, so they share a line; a third character-word passes 84.
  std::string family;
  std::string accented;
  for (int i = 0; i < 41; ++i) {
    // Five code points make up one visible character here. Counting code points would give 205 for
    // the word, far past 84, and put the two words on separate lines.
    family += "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    accented += "e\u0301";
  }
  EXPECT_EQ(lineLengths(TranscriptLayout::lines(spoken({family, accented}))), (std::vector<std::size_t>{2}));
  // 83 + 1 blank + 1 = 85, one more than a line may hold.
  EXPECT_EQ(lineLengths(TranscriptLayout::lines(spoken({family, accented, "z"}))), (std::vector<std::size_t>{2, 1}));
}

TEST(TranscriptLayoutLines, NumberLinesAndSpanTheirWords) {
  const auto words = spoken({"a", "b", "c", "d.", "e", "f"});
  const auto lines = TranscriptLayout::lines(words);
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(lines[0].id, 0);
  EXPECT_EQ(lines[0].firstWord, 0U);
  // The end index is not included, so it equals the first word of the next line.
  EXPECT_EQ(lines[0].endWord, 4U);
  EXPECT_DOUBLE_EQ(lines[0].start, 0);
  // A line ends when its last word does: "d." starts at 0.6 and lasts 0.2.
  EXPECT_DOUBLE_EQ(lines[0].end, 0.8);
  EXPECT_EQ(lines[1].id, 1);
  EXPECT_EQ(lines[1].endWord, 6U);
  EXPECT_DOUBLE_EQ(lines[1].start, 0.8);
  EXPECT_DOUBLE_EQ(lines[1].end, 1.2);
}

TEST(TranscriptLayoutLookups, FollowTheWordsWithTheirLinger) {
  const std::vector<TranscriptWord> words{{"one", 1.0, 0.5}, {"two", 5.0, 0.5}};
  const auto lines = TranscriptLayout::lines(words);
  const auto none = std::optional<std::size_t>();
  struct Case {
    double at;
    std::optional<std::size_t> word;
    std::optional<std::size_t> spoken;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // wordIndex gives the last word that has started, however long ago; spokenWord gives it up some
  // time after its end. "one" ends at 1.5, is still spoken at 2.0 and no longer at 2.1.
  const std::vector<Case> cases{
      {0.5, none, none}, {1.0, 0, 0}, {2.0, 0, 0},   {1.0 + 0.5 + 0.6, 0, none},  // the linger has ended
      {2.2, 0, none},    {5.0, 1, 1}, {99, 1, none}, {nan, none, none},
  };
  for (const auto& [at, word, spokenWord] : cases) {
    EXPECT_EQ(TranscriptLayout::wordIndex(at, words), word) << at;
    EXPECT_EQ(TranscriptLayout::spokenWord(at, words), spokenWord) << at;
  }
  // The silence from 1.5 to 5.0 puts the two words on separate lines. lineIndex takes a word
  // index, not a time.
  ASSERT_EQ(lines.size(), 2U);
  EXPECT_EQ(TranscriptLayout::lineIndex(0, lines), 0U);
  EXPECT_EQ(TranscriptLayout::lineIndex(1, lines), 1U);
  EXPECT_EQ(TranscriptLayout::lineIndex(2, lines), none);
  EXPECT_EQ(TranscriptLayout::lineIndex(0, {}), none);
}

TEST(TranscriptLayoutLookups, StayInsideDamagedLists) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Starts are out of order, one is NaN and one duration is negative, so a search that relies on
  // sorted times has no firm ground. Only the bounds are checked, as no answer is the right one
  // here.
  const std::vector<TranscriptWord> words{{"late", 9, 1}, {"bad", nan, 1}, {"early", 1, -5}, {"x", -3, 1}};
  for (const double at : {-10.0, 0.0, 1.0, 5.0, 9.5, 100.0, nan}) {
    EXPECT_LT(TranscriptLayout::wordIndex(at, words).value_or(0), words.size()) << at;
    EXPECT_LT(TranscriptLayout::spokenWord(at, words).value_or(0), words.size()) << at;
  }
  const auto lines = TranscriptLayout::lines(words);
  for (const auto& line : lines) EXPECT_LE(line.endWord, words.size());
}

TEST(TranscriptLayoutLookups, ShowTheLatestLineOnScreen) {
  // At 1.5 both first texts are on screen and the later one wins. "flash" ends as it begins, but
  // is still found at 10.6 so that it can be seen at all.
  const std::vector<ShownText> shown{{"first", 0, 2}, {"second", 1, 5}, {"flash", 10, 10}};
  const std::vector<std::pair<double, std::optional<std::size_t>>> cases{
      {-1, std::nullopt}, {0.5, 0}, {1.5, 1}, {2.5, 1}, {6, std::nullopt}, {10.6, 2}, {10.7, std::nullopt}};
  for (const auto& [at, expected] : cases) EXPECT_EQ(TranscriptLayout::shownIndex(at, shown), expected) << at;
}

TEST(TranscriptLayoutLookups, MomentsAreFiniteSecondsWithinTheClock) {
  const double inf = std::numeric_limits<double>::infinity();
  // 359999 seconds are 99:59:59, the last moment allowed. Half a second more is already outside,
  // and negative zero counts as zero.
  for (const double moment : {0.0, -0.0, 12.5, 359999.0}) EXPECT_TRUE(TranscriptLayout::isMoment(moment)) << moment;
  for (const double other : {-0.001, 359999.5, inf, -inf, std::nan("")}) {
    EXPECT_FALSE(TranscriptLayout::isMoment(other)) << other;
  }
}

TEST(LibraryTextOutput, StampsEveryLineAndEndsWithOneLineFeed) {
  const std::vector<TranscriptWord> words{{"Hello", 1, 0.5}, {"there.", 1.5, 0.5}, {"Later", 75.9, 0.5}};
  EXPECT_EQ(LibraryTextOutput::transcript("Transcript", words, TranscriptLayout::lines(words)),
            "Transcript\n\n[00:01] Hello there.\n[01:15] Later\n");
  // Without lines the title and the blank line below it remain.
  EXPECT_EQ(LibraryTextOutput::transcript("Transcript", {}, {}), "Transcript\n\n");
  // Hours appear once there is a full one, and a time before zero is stamped as 00:00.
  const std::vector<ShownText> shown{{"Menu", 3600, 3601}, {"Done", -2, 0}};
  EXPECT_EQ(LibraryTextOutput::screenText("Screen", shown), "Screen\n\n[1:00:00] Menu\n[00:00] Done\n");
}

}  // namespace
}  // namespace quorvel
