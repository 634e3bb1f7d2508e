/*
 * Checks how the lines read from overlapping tiles become one list for the whole picture. The
 * helpers take places in picture pixels and turn them into fractions of a tile, as a reading holds
 * them; the merged boxes are fractions of the picture and are turned back into pixels to be
 * compared. The tests follow a word through the merge: copies of it are settled, cut ones dropped,
 * halves of a line joined across a seam, and the remaining lines put in order with their boxes
 * kept inside the picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Understanding/Text/TextTileMerger.h"
#include "Understanding/Text/TilePlan.h"

namespace quorvel {
namespace {

// Corners rather than a size, unlike NormalisedRect, so that boxes can be united by plain minima
// and maxima.
struct Pixels {
  double minX, minY, maxX, maxY;
};

// A place given in picture pixels, as the tile reports it: in fractions of the tile's rect.
NormalisedRect inTile(const TextTile& tile, Pixels box) {
  const auto x = static_cast<double>(tile.rect.x);
  const auto y = static_cast<double>(tile.rect.y);
  const auto width = static_cast<double>(tile.rect.width);
  const auto height = static_cast<double>(tile.rect.height);
  // In a tile whose rect starts at column 96 and is 128 wide, a word from 120 to 150 gets x = 24 /
  // 128 = 0.1875 and width = 30 / 128 = 0.234375.
  return {(box.minX - x) / width, (box.minY - y) / height, (box.maxX - box.minX) / width,
          (box.maxY - box.minY) / height};
}

struct Word {
  std::string text;
  Pixels box;
};

// Needs at least one word, because the line's box starts from the first and grows to enclose the
// others. The text is taken as given and not built from the words, so a test can give it spacing
// that the words do not carry.
RecognisedLine line(const TextTile& tile, std::string text, std::vector<Word> words, double confidence = 0.9) {
  RecognisedLine result{.text = std::move(text), .box = {}, .confidence = confidence, .words = {}};
  Pixels all = words.front().box;
  for (const Word& word : words) {
    all = {std::min(all.minX, word.box.minX), std::min(all.minY, word.box.minY), std::max(all.maxX, word.box.maxX),
           std::max(all.maxY, word.box.maxY)};
    result.words.push_back({word.text, inTile(tile, word.box)});
  }
  result.box = inTile(tile, all);
  return result;
}

Pixels inPixels(const NormalisedRect& box, double width, double height) {
  return {box.x * width, box.y * height, (box.x + box.width) * width, (box.y + box.height) * height};
}

// The boxes have gone through divisions and multiplications in floating point, so they are
// compared to within a millionth of a pixel.
void expectBox(const NormalisedRect& box, double width, double height, Pixels expected) {
  const Pixels actual = inPixels(box, width, height);
  EXPECT_NEAR(actual.minX, expected.minX, 1e-6);
  EXPECT_NEAR(actual.minY, expected.minY, 1e-6);
  EXPECT_NEAR(actual.maxX, expected.maxX, 1e-6);
  EXPECT_NEAR(actual.maxY, expected.maxY, 1e-6);
}

std::vector<std::string> textsOf(const RecognisedText& text) {
  std::vector<std::string> texts;
  for (const RecognisedLine& each : text.lines) texts.push_back(each.text);
  return texts;
}

// Two tiles of a 224 × 64 picture whose rects are 128 pixels wide, so that the fractions are exact.
const TextTile seamLeft{{0, 0, 128, 64}, {0, 0, 112, 64}};
// The first rectangle is what the tile reads, the second the cell it is responsible for. The two
// rects share columns 96 to 128, while the cells meet at 112 without overlapping.
const TextTile seamRight{{96, 0, 128, 64}, {112, 0, 112, 64}};
constexpr double seamWidth = 224;
constexpr double seamHeight = 64;

TEST(TextTileMergerTest, APictureWithoutPixelsHasNoLines) {
  const TextTile tile{{0, 0, 10, 10}, {0, 0, 10, 10}};
  const std::vector<TileReading> readings = {{tile, {line(tile, "Hello", {{"Hello", {1, 1, 5, 5}}})}}};
  EXPECT_TRUE(TextTileMerger::merge(readings, 0, 10).isEmpty());
  EXPECT_TRUE(TextTileMerger::merge(readings, 10, -1).isEmpty());
}

TEST(TextTileMergerTest, KeepsOneCopyOfAWordBothTilesReadPreferringTheTileResponsibleForIt) {
  const std::vector<TextTile> tiles = TilePlan::tiles(5120, 2880, TileLayout::large, TileLayout::overlap);
  // The centre lies at column 2570 and the cells of the two tiles meet at 2560, so the right tile
  // is responsible for the word.
  const Pixels seam{2540, 100, 2600, 130};
  const std::vector<TileReading> readings = {{tiles[0], {line(tiles[0], "left", {{"left", seam}})}},
                                             {tiles[1], {line(tiles[1], "right", {{"right", seam}})}}};
  const RecognisedText text = TextTileMerger::merge(readings, 5120, 2880);
  EXPECT_EQ(textsOf(text), std::vector<std::string>{"right"});
  expectBox(text.lines[0].box, 5120, 2880, seam);
}

TEST(TextTileMergerTest, ACopyCutByAnInnerTileEdgeLosesOrSurvivesOnlyInItsOwnCell) {
  const std::vector<TextTile> tiles = TilePlan::tiles(5120, 2880, TileLayout::large, TileLayout::overlap);
  // The centre is 2627.5, beyond the left tile's cell, which ends at 2560.
  const Pixels endsAtTheEdge{2600, 100, 2655, 130};
  const auto leftReads = [&](Pixels box) { return TileReading{tiles[0], {line(tiles[0], "left", {{"left", box}})}}; };

  // The other tile read the same word whole.
  EXPECT_EQ(
      textsOf(TextTileMerger::merge(
          {leftReads(endsAtTheEdge), {tiles[1], {line(tiles[1], "right", {{"right", endsAtTheEdge}})}}}, 5120, 2880)),
      std::vector<std::string>{"right"});
  // Nobody else read it: kept only when its centre lies in the left tile's cell.
  EXPECT_TRUE(TextTileMerger::merge({leftReads(endsAtTheEdge), {tiles[1], {}}}, 5120, 2880).isEmpty());
  // This box has its centre at 2527.5, inside the left cell. The cut copy is kept, since dropping
  // it would lose the word altogether.
  EXPECT_EQ(textsOf(TextTileMerger::merge({leftReads({2400, 100, 2655, 130}), {tiles[1], {}}}, 5120, 2880)),
            std::vector<std::string>{"left"});
}

TEST(TextTileMergerTest, OfTwoEqualRivalsTheLowerTileIndexWins) {
  // Both copies whole, each with its centre in its own tile's cell, equal in area.
  const std::vector<TileReading> readings = {
      {seamLeft, {line(seamLeft, "first", {{"first", {105, 10, 115, 20}}})}},
      {seamRight, {line(seamRight, "second", {{"second", {108, 10, 118, 20}}})}}};
  // The centres are 110 and 113, on either side of the cell border at 112, and both areas are 100
  // pixels. Neither responsibility nor size decides, so the tile given first does, which keeps the
  // result repeatable.
  EXPECT_EQ(textsOf(TextTileMerger::merge(readings, seamWidth, seamHeight)), std::vector<std::string>{"first"});
}

TEST(TextTileMergerTest, ALineKeepsItsOwnTextUnlessItLostAWord) {
  const std::vector<TileReading> readings = {
      {seamLeft,
       {line(seamLeft, "Total  42", {{"Total", {10, 5, 40, 15}}, {"42", {50, 5, 60, 15}}}),
        // "due" reaches the tile's inner edge outside the tile's own cell: dropped.
        line(seamLeft, "Total  42  due",
             {{"Total", {10, 30, 40, 40}}, {"42", {50, 30, 60, 40}}, {"due", {120, 30, 127, 40}}})}},
      {seamRight, {}}};
  const RecognisedText text = TextTileMerger::merge(readings, seamWidth, seamHeight);
  // The first line lost nothing and keeps its double space. The second is put together again from
  // its remaining words with single spaces, as its old text still names the dropped one.
  EXPECT_EQ(textsOf(text), (std::vector<std::string>{"Total  42", "Total 42"}));
  ASSERT_EQ(text.lines[1].words.size(), 2u);
  expectBox(text.lines[1].box, seamWidth, seamHeight, {10, 30, 60, 40});
}

TEST(TextTileMergerTest, JoinsTheHalvesOfALineThatASeamSplit) {
  const std::vector<TileReading> readings = {
      {seamLeft, {line(seamLeft, "Hello big", {{"Hello", {10, 20, 40, 40}}, {"big", {80, 20, 110, 40}}}, 0.9)}},
      {seamRight, {line(seamRight, "world", {{"world", {120, 20, 150, 40}}}, 0.8)}}};
  const RecognisedText text = TextTileMerger::merge(readings, seamWidth, seamHeight);
  ASSERT_EQ(textsOf(text), std::vector<std::string>{"Hello big world"});
  const RecognisedLine& joined = text.lines[0];
  // The joined line is only as sure as its less sure half: 0.8 of 0.9 and 0.8.
  EXPECT_DOUBLE_EQ(joined.confidence, 0.8);
  ASSERT_EQ(joined.words.size(), 3u);
  EXPECT_EQ(joined.words[2].text, "world");
  expectBox(joined.words[2].box, seamWidth, seamHeight, {120, 20, 150, 40});
  expectBox(joined.box, seamWidth, seamHeight, {10, 20, 150, 40});

  // The same pieces read as two lines of one tile stay two lines.
  const TextTile whole{{0, 0, 224, 64}, {0, 0, 224, 64}};
  const std::vector<TileReading> oneTile = {
      {whole,
       {line(whole, "Hello big", {{"Hello", {10, 20, 40, 40}}, {"big", {80, 20, 110, 40}}}),
        line(whole, "world", {{"world", {120, 20, 150, 40}}})}}};
  // Within one tile the reader has already decided what a line is, so the gap of 10 pixels that
  // was bridged across the seam is left alone here.
  EXPECT_EQ(textsOf(TextTileMerger::merge(oneTile, seamWidth, seamHeight)),
            (std::vector<std::string>{"Hello big", "world"}));
}

TEST(TextTileMergerTest, PiecesOfDifferentTilesAreJoinedFromHalfALineHeightOverlapToOneAndAHalfApart) {
  struct Case {
    double worldLeft;
    std::vector<std::string> expected;
  };
  // "big" ends at 110 and the line is 20 pixels high.
  const std::vector<Case> cases = {{100, {"Hello big world"}},
                                   {99, {"Hello big", "world"}},
                                   {140, {"Hello big world"}},
                                   {141, {"Hello big", "world"}}};
  // Both limits are inclusive. Half of the height is 10 pixels, so a start at 100 overlaps "big"
  // by just that much and joins, and 99 overlaps by 11 and does not. One and a half heights are 30
  // pixels, so 140 joins and 141 does not.
  for (const Case& c : cases) {
    const std::vector<TileReading> readings = {
        {seamLeft, {line(seamLeft, "Hello big", {{"Hello", {10, 20, 40, 40}}, {"big", {80, 20, 110, 40}}})}},
        {seamRight, {line(seamRight, "world", {{"world", {c.worldLeft, 20, c.worldLeft + 30, 40}}})}}};
    EXPECT_EQ(textsOf(TextTileMerger::merge(readings, seamWidth, seamHeight)), c.expected) << c.worldLeft;
  }
}

TEST(TextTileMergerTest, PutsTheLinesInReadingOrderByRows) {
  const TextTile whole{{0, 0, 200, 100}, {0, 0, 200, 100}};
  RecognisedLine wideBox = line(whole, "left", {{"left", {10, 12, 50, 22}}});
  // The line's box now spans rows 0 to 60 while its word stays in rows 12 to 22, as when a reader
  // reports too large a box.
  wideBox.box = inTile(whole, {0, 0, 200, 60});
  const std::vector<TileReading> readings = {{whole,
                                              {line(whole, "bottom", {{"bottom", {10, 70, 50, 80}}}),
                                               line(whole, "right", {{"right", {100, 10, 150, 20}}}), wideBox}}};
  const RecognisedText text = TextTileMerger::merge(readings, 200, 100);
  // "right" starts at row 10 and "left" at row 12, so sorting by the top edge alone would swap
  // them. They overlap in height and count as one row, which is ordered from left to right.
  EXPECT_EQ(textsOf(text), (std::vector<std::string>{"left", "right", "bottom"}));
  // A line's box shrinks to its words.
  expectBox(text.lines[0].box, 200, 100, {10, 12, 50, 22});
}

TEST(TextTileMergerTest, EveryBoxLiesInsideTheUnitSquare) {
  const TextTile whole{{0, 0, 100, 50}, {0, 0, 100, 50}};
  const RecognisedLine pastTheEdges{.text = "edge", .box = {-0.1, 0.9, 1.3, 0.3}, .confidence = 0.5, .words = {}};
  RecognisedLine wordPastTheEdge = line(whole, "word", {{"word", {90, -5, 120, 10}}});
  const RecognisedText text = TextTileMerger::merge({{whole, {pastTheEdges, wordPastTheEdge}}}, 100, 50);
  ASSERT_EQ(text.lines.size(), 2u);
  for (const RecognisedLine& each : text.lines) {
    // A line without words has no word box to look at, so its own box stands in.
    for (const NormalisedRect& box : {each.box, each.words.empty() ? each.box : each.words[0].box}) {
      EXPECT_GE(box.x, 0);
      EXPECT_GE(box.y, 0);
      EXPECT_GE(box.width, 0);
      EXPECT_GE(box.height, 0);
      // There is no tolerance here: a sum that rounds to just above 1 fails.
      EXPECT_LE(box.x + box.width, 1);
      EXPECT_LE(box.y + box.height, 1);
    }
  }
  // The line given second comes first, because it lies at the top. Its word is cut from 90..120 by
  // -5..10 to 90..100 by 0..10.
  expectBox(text.lines[0].box, 100, 50, {90, 0, 100, 10});
  expectBox(text.lines[1].box, 100, 50, {0, 45, 100, 50});
}

}  // namespace
}  // namespace quorvel
