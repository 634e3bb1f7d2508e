/*
 * Checks how TranscriptAssembler::words() turns timed runs of text into words with a start and a
 * duration. Each table row gives the runs, an offset added to their times, and the words expected.
 * The rows cover how a run's time is shared out, how missing or unusable times are replaced, and
 * how punctuation joins the word before it. Starts never go below zero or back before the previous
 * word.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Understanding/Speech/TranscriptAssembler.h"

namespace quorvel {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The name is printed when a row fails, so keep it telling.
struct AssemblyCase {
  std::string name;
  std::vector<TimedTextRun> runs;
  double offset;
  std::vector<TranscriptWord> words;
};

TEST(TranscriptAssembler, Words) {
  // White space takes no share of the time: the six other characters get a sixth of a second each,
  // so "Hi," lasts 0.5 and "you" starts at 1.5.
  const TimedTextRun hiYou{"Hi, you", 1.0, 1.0};
  // A joined full stop extends the word to the later of the two ends: 1.5 + 0.25 = 1.75 makes
  // "Hello." last 0.75, but a stop ending at 1.375 leaves 0.5 alone. With offset -3 the run's
  // start, 1 - 3 = -2, is raised to 0 before the time is shared out, so "you" still begins at 0.5.
  // In the last row, e and its combining accent count as one character: six characters over six
  // seconds give four to the first word.
  const std::vector<AssemblyCase> cases = {
      {"no runs", {}, 5, {}},
      {"characters share the run's time", {hiYou}, 0, {{"Hi,", 1, 0.5}, {"you", 1.5, 0.5}}},
      {"offset added", {hiYou}, 10, {{"Hi,", 11, 0.5}, {"you", 11.5, 0.5}}},
      {"start below zero raised to zero", {hiYou}, -3, {{"Hi,", 0, 0.5}, {"you", 0.5, 0.5}}},
      {"start without duration", {{"a bc", 2.0, std::nullopt}}, 0, {{"a", 2, 0}, {"bc", 2, 0}}},
      {"negative duration counts as none", {{"a b", 2.0, -4.0}}, 0, {{"a", 2, 0}, {"b", 2, 0}}},
      {"infinite duration counts as none", {{"a", 2.0, infinity}}, 0, {{"a", 2, 0}}},
      {"run without start follows the last word",
       {{"Hi", 2.0, 0.5}, {"x y", std::nullopt, 3.0}},
       0,
       {{"Hi", 2, 0.5}, {"x", 2.5, 0}, {"y", 2.5, 0}}},
      {"NaN start counts as none", {{"Hi", 2.0, 0.5}, {"x", nan, 3.0}}, 0, {{"Hi", 2, 0.5}, {"x", 2.5, 0}}},
      {"first run without start begins at a positive offset", {{"x", std::nullopt, 1.0}}, 4, {{"x", 4, 0}}},
      {"first run without start and a negative offset begins at zero",
       {{"x", std::nullopt, std::nullopt}},
       -4,
       {{"x", 0, 0}}},
      {"full stop joins and stretches the word", {{"Hello", 1.0, 0.5}, {".", 1.5, 0.25}}, 0, {{"Hello.", 1, 0.75}}},
      {"full stop inside the word keeps its duration",
       {{"Hello", 1.0, 0.5}, {".", 1.25, 0.125}},
       0,
       {{"Hello.", 1, 0.5}}},
      {"punctuation first is dropped", {{"...", 1.0, 1.0}, {"a", 2.0, 1.0}}, 0, {{"a", 2, 1}}},
      {"white space only moves nothing",
       {{"a", 1.0, 1.0}, {" \n ", 9.0, 1.0}, {"b", std::nullopt, std::nullopt}},
       0,
       {{"a", 1, 1}, {"b", 2, 0}}},
      {"start before the last word's start is moved to it",
       {{"a", 4.0, 1.0}, {"b", 3.0, 1.0}},
       0,
       {{"a", 4, 1}, {"b", 4, 1}}},
      {"symbols alone join the word", {{"5 %", 0.0, 2.0}}, 0, {{"5%", 0, 2}}},
      {"characters are user-perceived", {{"cafe\xCC\x81 ab", 0.0, 6.0}}, 0, {{"cafe\xCC\x81", 0, 4}, {"ab", 4, 2}}},
  };
  for (const AssemblyCase& c : cases) {
    EXPECT_EQ(TranscriptAssembler::words(c.runs, c.offset), c.words) << c.name;
  }
}

}  // namespace
}  // namespace quorvel
