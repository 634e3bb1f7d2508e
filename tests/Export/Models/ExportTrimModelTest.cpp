/*
 * Checks the trim model on ten one-second frames, where an index and its time in seconds are the
 * same number. The start names the first frame kept and the end the cut after the last one, so a
 * whole trim runs from 0 to 10 while the playhead stops at 9. Each edge is held at least one frame
 * from the other, and a counter on the change callback shows when the model tells of a move. The
 * key table is checked on its own, without a model.
 */
#include "Export/Models/ExportTrimModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

namespace quorvel {
namespace {

// Ten cut points a second apart, ending at 10 s.
class ExportTrimModelTest : public ::testing::Test {
 protected:
  ExportTrimModelTest() {
    // Counts calls, so a test can tell a move that was reported from one that changed nothing.
    trim.onChange = [this] { ++changes; };
  }

  ExportTrimModel trim{ExportFrames::regular(10, 1)};
  int changes = 0;
};

TEST_F(ExportTrimModelTest, StartsWhole) {
  EXPECT_EQ(trim.startIndex(), 0);
  EXPECT_EQ(trim.endIndex(), 10);
  EXPECT_TRUE(trim.isWhole());
  EXPECT_EQ(trim.trim(), std::nullopt);
  EXPECT_EQ(trim.frameCount(), 10);
  EXPECT_EQ(trim.playheadIndex(), 0);
  EXPECT_EQ(trim.focus(), ExportTrimEdge::start);
  EXPECT_EQ(trim.startSeconds(), 0);
  EXPECT_EQ(trim.endSeconds(), 10);
}

TEST_F(ExportTrimModelTest, MovesAreHeldInsideTheOtherEdge) {
  // Brings the end from 10 to 3. The start can then reach 2 at most, so a step of 5 stops there
  // and takes the playhead along.
  trim.stepEnd(-7);
  ASSERT_EQ(trim.endIndex(), 3);
  changes = 0;
  trim.stepStart(5);
  EXPECT_EQ(trim.startIndex(), 2);
  EXPECT_EQ(trim.playheadIndex(), 2);
  EXPECT_EQ(trim.focus(), ExportTrimEdge::start);
  EXPECT_EQ(changes, 1);

  // 0.4 s lies before the start at 2, so the end is held at 3, where it already was. Focus still
  // goes to the end, but no change is told.
  trim.setEnd(0.4);
  EXPECT_EQ(trim.endIndex(), 3) << "held above the start";
  EXPECT_EQ(trim.playheadIndex(), 2);
  EXPECT_EQ(trim.focus(), ExportTrimEdge::end);
  EXPECT_EQ(changes, 1) << "the end did not move";

  trim.moveStart(0);
  trim.moveEnd(10);
  EXPECT_EQ(trim.trim(), std::nullopt);
  trim.setPlayheadIndex(-4);
  EXPECT_EQ(trim.playheadIndex(), 0);
  trim.setPlayheadIndex(13);
  EXPECT_EQ(trim.playheadIndex(), 9);
  // Marking the end keeps the playhead's frame: at frame 9 the end goes to 10.
  trim.markEnd();
  EXPECT_EQ(trim.endIndex(), 10);
}

TEST_F(ExportTrimModelTest, ADragTellsOnceAtItsEnd) {
  trim.setFocus(ExportTrimEdge::end);
  trim.setAdjusting(true);
  trim.setEnd(8);
  trim.setEnd(7.4);
  trim.setEnd(6);
  EXPECT_EQ(changes, 0);
  trim.setAdjusting(false);
  EXPECT_EQ(changes, 1);
  // Only the last of the three positions counts, as times of 0/1 and 6/1 seconds.
  EXPECT_EQ(trim.trim(), (ExportTrim{{0, 1}, {6, 1}}));

  trim.setAdjusting(true);
  // 6.2 s lands on the cut at 6, so the drag ends where it began.
  trim.setEnd(6.2);
  trim.setAdjusting(false);
  EXPECT_EQ(changes, 1) << "nothing moved";
}

TEST_F(ExportTrimModelTest, ResetKeepsEverythingAgain) {
  trim.setPlayheadIndex(4);
  // The trim is already whole, so only the playhead goes back and no change is told.
  trim.reset();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(trim.playheadIndex(), 0);
  trim.stepStart(3);
  trim.setFocus(ExportTrimEdge::end);
  changes = 0;
  trim.reset();
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(trim.isWhole());
  // A reset leaves the focus where it was.
  EXPECT_EQ(trim.focus(), ExportTrimEdge::end);
}

TEST_F(ExportTrimModelTest, KeysStepTheFocusedEdgeOrMark) {
  trim.stepEnd(-2);
  // The large step from 8 would pass the last cut and is held at 10; the small one below moves by
  // a single frame.
  trim.handle(ExportTrimKey::later(true));
  EXPECT_EQ(trim.endIndex(), 10);
  trim.handle(ExportTrimKey::earlier(false));
  EXPECT_EQ(trim.endIndex(), 9);
  trim.setPlayheadIndex(4);
  trim.handle(ExportTrimKey::markStart());
  EXPECT_EQ(trim.startIndex(), 4);
  trim.setPlayheadIndex(6);
  EXPECT_TRUE(trim.handle(ExportTrimKey::markEnd()));
  EXPECT_EQ(trim.endIndex(), 7);
  // Marking the end gave it the focus, so this moves the end from 7 and is held at 5, one above
  // the start at 4.
  trim.handle(ExportTrimKey::earlier(true));
  EXPECT_EQ(trim.endIndex(), 5);
}

TEST_F(ExportTrimModelTest, RandomOperationsKeepTheInvariants) {
  // A fixed seed makes a failing run repeat with the same standard library.
  std::mt19937 random(40);
  std::uniform_int_distribution<int> operation(0, 9);
  // Reaches past both ends of the 0 to 10 range, so the holding of values is tried on either side.
  std::uniform_int_distribution<std::int64_t> index(-15, 25);
  for (int i = 0; i < 2000; ++i) {
    const std::int64_t value = index(random);
    switch (operation(random)) {
      case 0:
        trim.setStart(static_cast<double>(value) / 2);
        break;
      case 1:
        trim.setEnd(static_cast<double>(value) / 2);
        break;
      case 2:
        trim.stepStart(value);
        break;
      case 3:
        trim.stepEnd(value);
        break;
      case 4:
        trim.markStart();
        break;
      case 5:
        trim.markEnd();
        break;
      case 6:
        trim.setPlayheadIndex(value);
        break;
      case 7:
        // A negative odd value leaves -1, which also counts as true here.
        trim.handle(value % 2 ? ExportTrimKey::later(value > 5) : ExportTrimKey::earlier(value > 5));
        break;
      case 8:
        // Adjusting may stay on through many later operations, so the checks below also run in the
        // middle of a drag.
        trim.setAdjusting(value % 2 == 0);
        break;
      default:
        trim.reset();
        break;
    }
    ASSERT_GE(trim.startIndex(), 0);
    // Strictly below, so at least one frame is always kept.
    ASSERT_LT(trim.startIndex(), trim.endIndex());
    ASSERT_LE(trim.endIndex(), 10);
    ASSERT_GE(trim.playheadIndex(), 0);
    ASSERT_LE(trim.playheadIndex(), 9);
  }
}

TEST(ExportTrimKey, KeyTable) {
  struct Case {
    std::uint16_t keyCode;
    std::optional<std::string> characters;
    bool shift, option, command, control;
    std::optional<ExportTrimKey> key;
  };
  // For codes 123 and 124 the characters do not matter and shift picks the large step. For the
  // letters shift changes nothing, and upper and lower case mean the same. The rows with option,
  // command or control give no key.
  const std::vector<Case> cases = {
      {123, std::nullopt, false, false, false, false, ExportTrimKey::earlier(false)},
      {123, "x", true, false, false, false, ExportTrimKey::earlier(true)},
      {124, std::nullopt, false, false, false, false, ExportTrimKey::later(false)},
      {124, std::nullopt, true, false, false, false, ExportTrimKey::later(true)},
      {124, std::nullopt, false, true, false, false, std::nullopt},
      {34, "I", true, false, false, false, ExportTrimKey::markStart()},
      {34, "i", false, false, true, false, std::nullopt},
      {31, "o", false, false, false, false, ExportTrimKey::markEnd()},
      {31, "O", false, false, false, true, std::nullopt},
      {0, std::nullopt, false, false, false, false, std::nullopt},
      {0, "a", false, false, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExportTrimKey::of(c.keyCode, c.characters, c.shift, c.option, c.command, c.control), c.key)
        << c.keyCode << " " << c.characters.value_or("-");
  }
  // Stepping may repeat while a key is held down; marking an end may not.
  EXPECT_TRUE(ExportTrimKey::earlier(false).repeats());
  EXPECT_FALSE(ExportTrimKey::markEnd().repeats());
}

}  // namespace
}  // namespace quorvel
