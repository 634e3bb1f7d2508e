/*
 * Checks how texts read from successive pictures are joined into spans with a start and an end.
 * Calls follow the order of time: take hands over what one picture shows, and extendOpen moves the
 * end of the lines still open. A line stays open while its comparison key turns up in the next
 * picture taken; otherwise it closes, and a later sighting opens a new span.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Understanding/Text/ShownTextAssembler.h"

namespace quorvel {
namespace {

RecognisedText picture(std::initializer_list<std::string> lines) {
  RecognisedText text;
  for (const std::string& line : lines) text.lines.push_back(RecognisedLine{line, {0, 0, 1, 1}, 1, {}});
  return text;
}

TEST(ShownTextAssembler, ComparisonKey) {
  EXPECT_EQ(ShownTextAssembler::comparable("Total  42\n"), "Total 42");
  EXPECT_EQ(ShownTextAssembler::comparable(" Total 42"), "Total 42");
  EXPECT_EQ(ShownTextAssembler::comparable("total 42"), "total 42");
  // A no-break space and a paragraph separator count as white space like the tab. The literal is
  // split because a hex escape takes in all hex digits that follow, and b is one.
  EXPECT_EQ(ShownTextAssembler::comparable("a\t\xC2\xA0"
                                           "b\xE2\x80\xA9"),
            "a b");
  EXPECT_EQ(ShownTextAssembler::comparable(" \n\t"), "");
}

TEST(ShownTextAssembler, NewAssemblerHasNothingToExtend) {
  ShownTextAssembler assembler;
  assembler.extendOpen(5);
  EXPECT_TRUE(assembler.lines().empty());
}

TEST(ShownTextAssembler, LinesReadAgainExtendAndLinesNotReadClose) {
  ShownTextAssembler assembler;
  assembler.take(picture({"A", "B"}), 0);
  assembler.extendOpen(1);
  assembler.take(picture({"A"}), 2);
  assembler.extendOpen(3);
  // B was still open at 1, so it ends there; the picture at 2 closes it, and the extension to 3
  // reaches only A.
  EXPECT_EQ(assembler.lines(), (std::vector<ShownText>{{"A", 0, 3}, {"B", 0, 1}}));
}

TEST(ShownTextAssembler, TextReadAfterAGapOpensANewSpan) {
  ShownTextAssembler assembler;
  assembler.take(picture({"A"}), 0);
  // A picture without lines closes what was open, and A keeps the end 0 instead of reaching 2.
  assembler.take(picture({}), 2);
  assembler.take(picture({"A"}), 4);
  EXPECT_EQ(assembler.lines(), (std::vector<ShownText>{{"A", 0, 0}, {"A", 4, 4}}));
}

TEST(ShownTextAssembler, KnownUntilTimeCountsOnlyWhenLater) {
  ShownTextAssembler later;
  later.take(picture({"A"}), 5, 8);
  EXPECT_EQ(later.lines(), (std::vector<ShownText>{{"A", 5, 8}}));
  ShownTextAssembler earlier;
  earlier.take(picture({"A"}), 5, 3);
  EXPECT_EQ(earlier.lines(), (std::vector<ShownText>{{"A", 5, 5}}));
}

TEST(ShownTextAssembler, EndsNeverShrink) {
  ShownTextAssembler assembler;
  assembler.take(picture({"A"}), 5, 8);
  assembler.take(picture({"A"}), 6);
  // Neither the reading at 6 nor this extension to 7 may pull back the end 8 given by the first
  // picture.
  assembler.extendOpen(7);
  EXPECT_EQ(assembler.lines(), (std::vector<ShownText>{{"A", 5, 8}}));
}

TEST(ShownTextAssembler, WhiteSpaceDoesNotSplitASpanButCaseDoes) {
  ShownTextAssembler assembler;
  assembler.take(picture({"Hello   world"}), 0);
  assembler.take(picture({"Hello world\n"}), 1);
  assembler.take(picture({"hello world"}), 2);
  // The span keeps the wording of its first reading, three spaces included.
  EXPECT_EQ(assembler.lines(), (std::vector<ShownText>{{"Hello   world", 0, 1}, {"hello world", 2, 2}}));
}

TEST(ShownTextAssembler, CanonicallyEquivalentReadingsContinueOneSpan) {
  ShownTextAssembler assembler;
  assembler.take(picture({"caf\xC3\xA9"}), 0);
  assembler.take(picture({"cafe\xCC\x81"}), 1);
  ASSERT_EQ(assembler.lines().size(), 1u);
  EXPECT_EQ(assembler.lines()[0].end, 1);
}

TEST(ShownTextAssembler, RepeatsAndBlankLinesInOnePictureOpenNothing) {
  ShownTextAssembler assembler;
  // "A " has the same key as A, and the blank lines have an empty key, so five lines open two
  // spans.
  assembler.take(picture({"A", "", "  ", "A ", "B"}), 0);
  EXPECT_EQ(assembler.lines(), (std::vector<ShownText>{{"A", 0, 0}, {"B", 0, 0}}));
}

}  // namespace
}  // namespace quorvel
